/*
 * Fills a tank's stat panel and shows a name tip for its stat icons. Start loads the tip names,
 * hides the tip and wires the icons, so it has to run before a tap can show anything.
 * UpdateTankInfo computes one set of totals and feeds both the labels and the two bars from it,
 * while ShowTip maps an icon's name to a loaded text and leaves placing and timing to stattip.
 */
#include "home/garage/TankInfoViewCtr.h"

#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/Button.h"
#include "home/garage/StatTip.h"
#include "home/garage/TankTotals.h"

REGISTER_COMPONENT(TankInfoViewCtr);

using namespace engine;

namespace
{
// The order is the icon suffix: "_0" shows the first key's text and "_5" the last. Start indexes
// this table by _tipNames, which must therefore not be longer.
constexpr const char* kTipNameKeys[6] = {
    "comm_defend", "comm_fire_crit2", "comm_bullet_speed", "comm_fire_far", "comm_ydmz", "comm_ydsd",
};

// Longer English names need the room.
constexpr int kLatinTitleShrink = 3;

void SetIfPresent(const Ref<Text>& label, const std::string& text)
{
    if (Text* t = label.get())
        t->SetText(text);
}
} // namespace

void TankInfoViewCtr::Start()
{
    const LocalizationModel& local = LocalizationModel::GetInstance();
    if (!local.IsChinese())
        if (Text* title = txtTitle.get())
            title->SetFontSize(title->fontSize() - kLatinTitleShrink);
    for (size_t i = 0; i < _tipNames.size(); ++i)
        _tipNames[i] = local.GetValue(kTipNameKeys[i]);
    // Zero scale keeps the tip hidden until the first tap, when its scale is tweened up to 1.
    if (RectTransform* t = tip.get())
        t->SetLocalScale({0, 0, 0});

    Ref<TankInfoViewCtr> self(this);
    for (const Ref<Transform>& iconRef : tipIcons)
    {
        Transform* icon = iconRef.get();
        if (!icon)
            continue;
        // The handler holds Refs and tests both, since the panel or the icon may be gone when the
        // click arrives.
        auto show = [self, iconRef] {
            if (self && iconRef)
                self->ShowTip(iconRef.get());
        };
        // Only one of the two buttons is wired, so an icon carrying both does not run the handler
        // twice.
        if (auto* effect = icon->gameObject()->GetComponent<ButtonEffect>())
            effect->onClick.Add(show);
        else if (auto* button = icon->gameObject()->GetComponent<Button>())
            button->onClick.Add(show);
        else
            Debug::LogWarning("TankInfoViewCtr: stat icon '" + icon->gameObject()->name + "' has no button");
    }
}

void TankInfoViewCtr::RunBar(MyProgressBar* bar, const std::string& text, float fill)
{
    if (!bar)
        return;
    if (Text* label = bar->text.get())
        label->SetText(text);
    Ref<MyProgressBar> barRef(bar);
    // The text changes at once, but the bar first runs down to 0 and starts towards fill from the
    // completion callback, which checks that the bar still exists.
    bar->TweeenProgress(0, [barRef, fill] {
        if (MyProgressBar* b = barRef.get())
            b->TweeenProgress(fill, nullptr);
    });
}

void TankInfoViewCtr::UpdateTankInfo(int tankId, int tankLv)
{
    const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(tankId);
    // An unknown id leaves the previous tank's values on the panel.
    if (!tank)
        return;
    SetIfPresent(txtTitle, tank->name + " Lv" + std::to_string(tankLv));

    TankTotals totals = TankTotals::Of(*tank, tankLv, CurrentTankPartRows(tankId));
    TankStatTexts texts = TankStatTexts::From(totals);
    RunBar(attackPro.get(), texts.attack, totals.AttackFill());
    RunBar(lifePro.get(), texts.life, totals.LifeFill());

    SetIfPresent(txtDefend, texts.defend);
    SetIfPresent(txtCritance, texts.crit);
    SetIfPresent(txtAttackSpeed, texts.attackSpeed);
    SetIfPresent(txtAccuracy, texts.accuracy);
    SetIfPresent(txtRange, texts.range);
    SetIfPresent(txtMoveSpeed, texts.moveSpeed);
}

void TankInfoViewCtr::ShowTip(Transform* target)
{
    if (!target || !tip)
        return;
    int index = stattip::IndexFromName(target->gameObject()->name);
    // Rejects both the -1 of a name without a number and a suffix past the table, such as "_6",
    // before the index is cast to unsigned.
    if (index < 0 || index >= static_cast<int>(_tipNames.size()))
    {
        Debug::LogWarning("TankInfoViewCtr: no stat tip for icon '" + target->gameObject()->name + "'");
        return;
    }
    stattip::Show(tip.get(), target, kTipLift, _tipNames[static_cast<size_t>(index)]);
}
