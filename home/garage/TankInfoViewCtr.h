#pragma once
// TankInfoViewCtr: a panel showing one tank at one merge level with its totals (the tank row at
// that level plus its five installed parts): title, attack and life bars, and the six stat texts.
// The home screen's info panel and the new-tank celebration each hold one.
//
// Every UpdateTankInfo recomputes from the tables and the saved part levels; the bars first run
// to empty and then to the new fraction, so a quick second call restarts them from where they are.
// Any stat text, the bars and the tip may be left out of a template.
#include <array>
#include <string>
#include <vector>

#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TankInfoViewCtr : public engine::Behaviour
{
public:
    // How far above a stat icon the tip sits.
    static constexpr float kTipLift = 20;

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<MyProgressBar> attackPro;
    engine::Ref<MyProgressBar> lifePro;
    engine::Ref<engine::Text> txtDefend;
    engine::Ref<engine::Text> txtCritance;
    engine::Ref<engine::Text> txtAttackSpeed;
    engine::Ref<engine::Text> txtRange;
    engine::Ref<engine::Text> txtAccuracy;
    engine::Ref<engine::Text> txtMoveSpeed;
    // The templates pivot the tip on its bottom edge, so it rises clear of the tapped row; on the
    // home screen it has a canvas of its own, sorted over the top bar whose side buttons it crosses.
    engine::Ref<engine::RectTransform> tip;
    // Stat icons ("…_0" to "…_5") whose click (ButtonEffect or Button on the icon) shows the tip;
    // template files cannot name a method, so the view wires them when it starts.
    std::vector<engine::Ref<engine::Transform>> tipIcons;

    // Localised stat names by icon suffix, filled when the view starts.
    std::array<std::string, 6> _tipNames;

    // Fills the view for that tank at that level; nothing changes when the tank has no row.
    void UpdateTankInfo(int tankId, int tankLv);
    // Shows the tip for a stat icon; a name without a suffix 0 to 5 is logged and ignored.
    void ShowTip(engine::Transform* target);

    template <class A> void Fields(A& a)
    {
        a("txtTitle", txtTitle);
        a("attackPro", attackPro);
        a("lifePro", lifePro);
        a("txtDefend", txtDefend);
        a("txtCritance", txtCritance);
        a("txtAttackSpeed", txtAttackSpeed);
        a("txtRange", txtRange);
        a("txtAccuracy", txtAccuracy);
        a("txtMoveSpeed", txtMoveSpeed);
        a("tip", tip);
        a("tipIcons", tipIcons);
    }

    void Start() override;

private:
    static void RunBar(MyProgressBar* bar, const std::string& text, float fill);
};
