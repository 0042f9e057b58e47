#pragma once
// TankPausePopCtr: the battle's pause popup. It stops the battle from its first frame and freezes
// the game clock from its second (unless the level is already decided), lists the run's skills as
// icons (one per stack, at most kMaxIcons on kColumns columns), offers the sound and vibration
// switches, home (after a confirmation, giving up the run) and continue. Its fades run on the
// unscaled clock. While it exists everything that moves on physics steps in the battle
// (projectiles, burns) stands still, also when the game clock runs on.
//
// Continue always leaves the clock at time scale 1; home leaves through the battle's scene change,
// which restores it.
#include <memory>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TankPausePopCtr : public MonoSingleton<TankPausePopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/TankPausePop";
    static constexpr int kMaxIcons = 15;
    static constexpr int kColumns = 5;
    static constexpr float kColumnStep = 140;
    static constexpr float kRowStep = 200;
    static constexpr float kNoSkillTitleY = -400;
    static constexpr float kListWidthLeft = 560;

    // Creates the popup from its template under parent, stretched over it; null (logged) without a
    // parent or the template. BattlePopups::ShowPausePop opens it over the HUD.
    static TankPausePopCtr* Open(engine::Transform* parent);

    std::shared_ptr<engine::SpriteAtlas> icons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::CanvasGroup> container;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::CanvasGroup> itemTemplate;
    engine::Ref<ButtonEffect> btnCountine;
    engine::Ref<ButtonEffect> btnHome;
    engine::Ref<ButtonEffect> btnMusic;
    engine::Ref<ButtonEffect> btnVirate;
    engine::Ref<engine::Text> txtDes;
    engine::Ref<engine::RectTransform> itemContainer;
    engine::Ref<engine::RectTransform> titleBar;

    // Lays out the skill icons.
    void Init();
    // Fades the icons in, each later one more slowly.
    void ShowItems();
    void OnClickMusic();
    void OnClickVirate();
    // Asks first; a yes gives up the run and goes home.
    void OnClickHome();
    void OnClickCoutinue();

    template <class A> void Fields(A& a)
    {
        a("icons", icons);
        a("mask", mask);
        a("container", container);
        a("block", block);
        a("itemTemplate", itemTemplate);
        a("btnCountine", btnCountine);
        a("btnHome", btnHome);
        a("btnMusic", btnMusic);
        a("btnVirate", btnVirate);
        a("txtDes", txtDes);
        a("itemContainer", itemContainer);
        a("titleBar", titleBar);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TankPausePopCtr> self);

    bool _closing = false;
};
