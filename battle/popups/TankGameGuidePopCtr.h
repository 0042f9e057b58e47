#pragma once
// TankGameGuidePopCtr: the how-to-play card before the first battle. It holds the battle (stopped,
// game clock at 0) from its first frame until its close button is tapped; every animation runs on
// the unscaled clock, since the card stops the game clock. The close button takes touches from the
// moment the card starts to pop (kOpenDelay + kMaskFade after the first frame) until closing
// begins. Closing always leaves the clock at time scale 1 and the battle playing.
//
// Showing it marks nothing as seen: it comes back each time the first battle is entered that way
// until the first-battle tutorial is done.
#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class TankGameGuidePopCtr : public MonoSingleton<TankGameGuidePopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Guide/TankGameGuidePop";
    static constexpr float kOpenDelay = 0.5f;
    static constexpr float kMaskFade = 0.15f;
    static constexpr float kMaskAlpha = 0.7f;

    // Creates the card from its template under parent (scale 1, local position 0); null (logged)
    // without a parent or the template. BattlePopups::ShowTankGuidePop opens it over the HUD.
    static TankGameGuidePopCtr* Open(engine::Transform* parent);

    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<ButtonEffect> btnClose;

    // Starts the closing; nothing before the card pops, nor a second time.
    void OnClickClose();

    bool CloseLive() const;

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("container", container);
        a("btnClose", btnClose);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TankGameGuidePopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<TankGameGuidePopCtr> self);
    void SetCloseLive(bool live);

    bool _closing = false;
};
