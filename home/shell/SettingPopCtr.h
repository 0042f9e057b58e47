#pragma once
// SettingPopCtr: the home settings popup. Two switches, sound and vibration, saved at once on each
// tap through GameUtil (gray = off). In a debug host (PluginManager::NativeDebug) it also shows the
// cheat panel: a list of battle skills with debug switches (in memory only, counted as owned by the
// battle) and buttons that unlock, add or wipe saved progress. None of the cheats redraws anything:
// screens show the new values when they next read them.
//
// It animates itself in when it starts (SmallPopAnim) and destroys its object when closed. The
// template binds nothing by itself: the buttons named below are wired when the popup starts.
#include <cstdint>
#include <string>

#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "home/shell/SmallPopAnim.h"

struct SkillBaseVO;

class SettingPopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Comm/SettingPop";
    // The debug panel's children the popup looks up by name.
    static constexpr const char* kSkillsName = "Skills";
    static constexpr const char* kItemPrefabName = "ItemPrefab";
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kInfoName = "info";
    static constexpr const char* kToggleName = "Toggle";

    static constexpr float kDebugContainerY = 300;
    static constexpr float kRowHeight = 120;
    static constexpr float kFirstRowY = 5;
    static constexpr int kDiamondCheat = 99999;
    static constexpr int64_t kCoinCheat = 9999999999LL;
    static constexpr int kFragCheat = 90000;

    engine::Ref<ButtonEffect> btnMusic;
    engine::Ref<ButtonEffect> btnVirate;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> tempContainer;
    // The close button and the seven cheat buttons of the template.
    engine::Ref<ButtonEffect> btnClose;
    engine::Ref<ButtonEffect> btnUnlockMap;
    engine::Ref<ButtonEffect> btnAddDiamond;
    engine::Ref<ButtonEffect> btnAddCoin;
    engine::Ref<ButtonEffect> btnAddFrag;
    engine::Ref<ButtonEffect> btnUnlockTanks;
    engine::Ref<ButtonEffect> btnUnlockDrones;
    engine::Ref<ButtonEffect> btnDeleteAll;

    void OnClickMusic();
    void OnClickVirate();
    // Starts the way out; later calls do nothing.
    void Close();
    // One skill row under the scroll view's content (its toggle switches the skill's debug flag);
    // null without the row template.
    engine::RectTransform* CreateSkillItem(const SkillBaseVO& skillVO);

    void _OnClickUnlockMap();
    void _OnClickAddDiamond();
    void _OnClickAddCoin();
    void _OnClickAddFrag();
    void _OnClickUnlockTanks();
    void _OnClickUnlockDrones();
    void _OnClickDeleteAll();

    // Found when a debug popup opens.
    engine::ScrollRect* skillsScroll() const { return _skillsScroll.get(); }
    engine::RectTransform* skillItemPrefab() const { return _skillItemPrefab.get(); }
    bool isOpen() const { return _open && !_closing; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("btnMusic", btnMusic);
        a("btnVirate", btnVirate);
        a("block", block);
        a("mask", mask);
        a("container", container);
        a("tempContainer", tempContainer);
        a("btnClose", btnClose);
        a("btnUnlockMap", btnUnlockMap);
        a("btnAddDiamond", btnAddDiamond);
        a("btnAddCoin", btnAddCoin);
        a("btnAddFrag", btnAddFrag);
        a("btnUnlockTanks", btnUnlockTanks);
        a("btnUnlockDrones", btnUnlockDrones);
        a("btnDeleteAll", btnDeleteAll);
    }

protected:
    void Start() override;

private:
    SmallPopAnim Anim() const;
    void BuildSkillList();
    static engine::Routine OpenRoutine(engine::Ref<SettingPopCtr> self);

    engine::Ref<engine::ScrollRect> _skillsScroll;
    engine::Ref<engine::RectTransform> _skillItemPrefab;
    engine::Coroutine _opening;
    bool _open = false;
    bool _closing = false;
};
