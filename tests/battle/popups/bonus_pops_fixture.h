#pragma once
// The special levels' popups over the still battle: the supply station, the air drop and the lucky
// wheel, with the wheel's table loaded afresh in the test's language and helpers to read the tips
// and to leave no skill to draw.
#include <string>
#include <vector>

#include "core/data/models/TurntableModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/ui/Text.h"
#include "tests/battle/popup_fixture.h"

namespace specialtest
{
using namespace battletest;

class SpecialPopWorld : public PopupWorld
{
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        TurntableModel::ResetInstance();
    }

    void TearDown() override
    {
        TurntableModel::ResetInstance();
        PopupWorld::TearDown();
    }

    // Every skill at its stack limit: nothing is left to offer.
    static void FillEverySkill()
    {
        for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
            s.times = 0;
    }

    static std::vector<std::string> TipTexts()
    {
        std::vector<std::string> texts;
        if (GameObject* top = GameObject::Find("/TopCanvas"))
            for (GameTipCtr* tip : top->GetComponentsInChildren<GameTipCtr>())
                if (Text* t = tip->txtInfo.get())
                    texts.push_back(t->text());
        return texts;
    }

    static bool Tipped(const std::string& text)
    {
        for (const std::string& t : TipTexts())
            if (t == text)
                return true;
        return false;
    }

    static Text* ChildText(Transform* t, const char* path)
    {
        Transform* c = t ? t->Find(path) : nullptr;
        return c ? c->gameObject()->GetComponent<Text>() : nullptr;
    }

    static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
};
} // namespace specialtest
