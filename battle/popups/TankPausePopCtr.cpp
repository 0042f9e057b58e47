/*
 * Stops the battle while the player looks over the skills gathered so far, then either resumes it
 * or leaves for the home scene. Start binds home and continue and launches OpenRoutine, which
 * hides the panel, waits a frame, has Init build the icons, fades the panel in and has ShowItems
 * reveal them. Both ways out share _closing: the one taken first sets it, and the home and
 * continue handlers and the opening sequence check it before going on.
 */
#include "battle/popups/TankPausePopCtr.h"

#include <string>

#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/SettingSwitches.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "home/shell/EnergyBar.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankPausePopCtr);

using namespace engine;

namespace
{
constexpr float kOpenFade = 0.3f;
constexpr float kCloseFade = 0.2f;
constexpr float kItemFadeStep = 0.07f;
constexpr float kIconScale = 0.75f;

// Passes a null transform through as null, so Init can ask for a child the template may lack.
Text* TextOf(Transform* t) { return t ? t->gameObject()->GetComponent<Text>() : nullptr; }
} // namespace

TankPausePopCtr* TankPausePopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<TankPausePopCtr>("TankPausePopCtr", kTemplatePath, parent,
                                                   BattlePopups::Stretched, 0);
}

void TankPausePopCtr::Start()
{
    // Home and continue are the template's own buttons: live from the start, under the block.
    BindClick(btnHome.get(), this, &TankPausePopCtr::OnClickHome);
    BindClick(btnCountine.get(), this, &TankPausePopCtr::OnClickCoutinue);
    StartCoroutine(OpenRoutine(Ref<TankPausePopCtr>(this)));
}

// Static, with a Ref in place of this: the popup can be destroyed during either wait, so self is
// tested after each one before it is used again. The raw pointer me is confined to the block
// before the first wait.
Routine TankPausePopCtr::OpenRoutine(Ref<TankPausePopCtr> self)
{
    {
        TankPausePopCtr* me = self.get();
        if (TankGameManager* manager = TankGameManager::Instance())
            manager->IsPlaying = false;
        if (CanvasGroup* t = me->itemTemplate.get())
            t->gameObject()->SetActive(false);
        if (CanvasGroup* c = me->container.get())
            c->SetAlpha(0);
        if (GameObject* b = me->block.get())
            b->SetActive(true);
        SettingSwitches::Show(me->btnMusic.get(), me->btnVirate.get());
    }
    co_await NextFrame();
    if (!self)
        co_return;
    self->Init();
    // A decided level keeps its clock: its closing steps (drops, door, popups) still run.
    TankGameManager* manager = TankGameManager::Instance();
    // A missing manager counts as an undecided level, so the clock is frozen then too.
    if (!manager || !manager->IsCompleted())
        Time::SetTimeScale(0);
    if (CanvasGroup* c = self->container.get())
    {
        // The time scale is normally 0 by now; a fade on the scaled clock would not advance and
        // the panel would stay transparent under its block.
        Tween fade = TweenAlpha(c, 1.0f, kOpenFade).Unscaled();
        co_await WaitTween(fade);
    }
    // If closing began during the fade, going on would lift the block that OnClickCoutinue has
    // raised and start the icons fading in on a closing panel.
    if (!self || self->_closing)
        co_return;
    if (GameObject* b = self->block.get())
        b->SetActive(false);
    self->ShowItems();
    InternalSDK::LogEventWithName("view_showpop_gamepause");
    // Bound after the fade, unlike home and continue in Start, so the two switches have no handler
    // from here until the popup has opened.
    BindClick(self->btnMusic.get(), self.get(), &TankPausePopCtr::OnClickMusic);
    BindClick(self->btnVirate.get(), self.get(), &TankPausePopCtr::OnClickVirate);
}

// Places one icon per stack, left to right and then down; col and row hold the next free cell.
// With 7 already placed, the next goes to column 2, row 1, at x 280, y -200.
void TankPausePopCtr::Init()
{
    RectTransform* list = itemContainer.get();
    // Moves the left edge of the list and keeps its y: a parent sizeDelta.x of 750 gives 750 - 560
    // = 190.
    if (list)
        if (auto* parent = dynamic_cast<RectTransform*>(transform()->parent()))
            list->SetOffsetMin({parent->sizeDelta().x - kListWidthLeft, list->offsetMin().y});

    bool chinese = LocalizationModel::GetInstance().IsChinese();
    CanvasGroup* prefab = itemTemplate.get();
    int placed = 0, col = 0, row = 0;
    for (const SkillBaseVO& skill : SkillModel::GetInstance().AllSkills())
    {
        for (int k = 0; k < skill.currTimes && placed < kMaxIcons; ++k)
        {
            if (prefab && list)
            {
                GameObject* copy = Instantiate(prefab->gameObject(), list, false);
                copy->SetActive(true);
                Transform* t = copy->transform();
                if (auto* img = copy->GetComponent<Image>())
                    img->SetColor(Color(skill._color));
                if (t->childCount() > 0 && icons)
                    if (auto* icon = t->GetChild(0)->gameObject()->GetComponent<Image>())
                        if (auto sprite = icons->GetSprite(std::to_string(skill.id)))
                        {
                            icon->SetSprite(sprite);
                            icon->SetNativeSize();
                            icon->transform()->SetLocalScale({kIconScale, kIconScale, kIconScale});
                        }
                if (Text* name = TextOf(t->childCount() > 1 ? t->GetChild(1) : nullptr))
                {
                    name->SetText(skill.name);
                    if (!chinese)
                        name->SetFontSize(16);
                }
                if (Text* level = TextOf(t->childCount() > 2 ? t->GetChild(2) : nullptr))
                {
                    level->SetText(skill._level);
                    if (!chinese)
                        level->SetFontSize(19);
                }
                t->SetLocalScale({1, 1, 1});
                t->SetLocalPosition({0, 0, 0});
                if (auto* rt = dynamic_cast<RectTransform*>(t))
                    rt->SetAnchoredPosition({static_cast<float>(col) * kColumnStep, -static_cast<float>(row) * kRowStep});
                // itemTemplate refers to a CanvasGroup, so the copy of its object has one too and
                // is used without a null check. Alpha 0 keeps the icon hidden until ShowItems.
                copy->GetComponent<CanvasGroup>()->SetAlpha(0);
            }
            ++placed;
            // Leaving before the column advances keeps row at 2 for a full grid of 15; wrapping
            // first would make it 3 and push the continue button lower.
            if (placed == kMaxIcons)
                break;
            if (++col == kColumns)
            {
                col = 0;
                ++row;
            }
        }
        if (placed == kMaxIcons)
            break;
    }

    if (placed == 0)
    {
        if (Text* des = txtDes.get())
            des->gameObject()->SetActive(false);
        if (RectTransform* title = titleBar.get())
            title->SetAnchoredPosition({title->anchoredPosition().x, kNoSkillTitleY});
        return;
    }
    // Highest place allowed for the continue button: seven icons end with row at 1, giving -100 *
    // 2 - 20 = -220, and a full grid gives -320. The button is moved down to y if it sits higher
    // and is never raised.
    float y = -100.0f * static_cast<float>(row + 1) - 20;
    if (ButtonEffect* b = btnCountine.get())
        if (auto* rt = dynamic_cast<RectTransform*>(b->transform()); rt && rt->anchoredPosition().y > y)
            rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}

void TankPausePopCtr::ShowItems()
{
    RectTransform* list = itemContainer.get();
    if (!list)
        return;
    // The duration grows with the index, not a delay: 0 s for the first child, 0.07 s for the
    // second, 0.98 s for the fifteenth.
    for (int i = 0; i < list->childCount(); ++i)
        if (auto* g = list->GetChild(i)->gameObject()->GetComponent<CanvasGroup>())
            TweenAlpha(g, 1.0f, static_cast<float>(i) * kItemFadeStep).Unscaled();
}

void TankPausePopCtr::OnClickMusic() { SettingSwitches::ToggleSound(btnMusic.get()); }

void TankPausePopCtr::OnClickVirate() { SettingSwitches::ToggleVibration(btnVirate.get()); }

void TankPausePopCtr::OnClickHome()
{
    if (_closing)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    // The answer comes through a callback, when the popup may be gone or already closing, so both
    // are tested again.
    AlertPopCtr::Show(loc.GetValue("alert_backhome_title"), loc.GetValue("alert_backhome_des"),
                      [self = Ref<TankPausePopCtr>(this)](bool yes)
                      {
                          if (!yes || !self || self->_closing)
                              return;
                          // Set before leaving, so a later click on continue cannot set the battle
                          // playing again during the scene change.
                          self->_closing = true;
                          TankGameManager::ClearTankLevelData();
                          TankGameManager::JumpScene(TankGameManager::kHomeScene, 0);
                      });
}

void TankPausePopCtr::OnClickCoutinue()
{
    if (_closing)
        return;
    _closing = true;
    if (GameObject* b = block.get())
        b->SetActive(true);
    // Runs at the end of the fade, or directly when there is no container. Just the Destroy
    // depends on the popup still existing; the battle and the clock are restarted either way.
    auto resume = [self = Ref<TankPausePopCtr>(this)]
    {
        if (TankPausePopCtr* me = self.get())
            Destroy(me->gameObject());
        if (TankGameManager* manager = TankGameManager::Instance())
            manager->IsPlaying = true;
        Time::SetTimeScale(1);
        if (EnergyBar* bar = EnergyBar::Instance())
            bar->Init();
    };
    CanvasGroup* c = container.get();
    if (!c)
    {
        resume();
        return;
    }
    // The opening fade may still be raising this alpha and would work against the closing one.
    KillTweensOf(c);
    TweenAlpha(c, 0.0f, kCloseFade).Unscaled().OnComplete(resume);
}
