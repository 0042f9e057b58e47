#pragma once
// ButtonEffect: the clickable widget behind nearly every button. A click squashes the button, plays
// the click sound, vibrates lightly (when the player allows it) and raises onClick; a screen can
// veto clicks through ClickCheckAction. Optional: an idle pulse (idleTweenScale outside 0.98..1.01)
// and a shine child (lighting) sweeping left to right every 2.5 to 3 s. Press, pulse and shine run
// on unscaled time so buttons stay lively in a paused battle.
//
// Gray changes the look only; Interactive = false is what stops touches (and grays the button).
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine
{
class Material;
} // namespace engine

class ButtonEffect : public engine::Behaviour, public engine::IPointerClickHandler
{
public:
    using ClickValidCheck = std::function<bool()>;

    static constexpr const char* kClickSound = "Audio/aud_click";
    static constexpr const char* kGrayMaterial = "QrixGray";

    bool enableScaleEffect = true;
    engine::Vector3 initScale{1, 1, 1};
    float scale = 0.93f;
    float idleTweenScale = 1;
    float during = 0.3f;
    bool qrixGray = false;
    engine::Ref<engine::RectTransform> lighting;

    engine::Event<> onClick;
    // A false answer vetoes the click: no sound, vibration, squash or onClick.
    ClickValidCheck ClickCheckAction;

    void OnPointerClick(engine::PointerEventData& eventData) override;

    bool Gray() const { return _gray; }
    void SetGray(bool gray);
    bool Interactive() const;
    void SetInteractive(bool value);

    // Restarts the idle pulse from initScale; nothing when no pulse is set or the button is gray.
    void IdleScaleEffect();

    // The shine's half sweep, read on the first frame.
    float lightMaxX() const { return _lightMaxX; }
    // The material gray graphics take with qrixGray: "QrixGray" from the resources, else a gray tint.
    static std::shared_ptr<engine::Material> GrayMaterial();

    template <class A> void Fields(A& a)
    {
        a("enableScaleEffect", enableScaleEffect);
        a("initScale", initScale);
        a("scale", scale);
        a("idleTweenScale", idleTweenScale);
        a("during", during);
        a("qrixGray", qrixGray);
        a("lighting", lighting);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void KillScaleTweens();
    void StartShine();

    float _lightMaxX = 0;
    bool _gray = false;
    engine::Tween _scaleTween;
    engine::Tween _idleTween;
    engine::Sequence _shine;
};

// Clicks call owner->*handler while the owner lives: scene and template files cannot name a method,
// so screens bind their buttons in code.
template <class T> void BindClick(ButtonEffect* button, T* owner, void (T::*handler)())
{
    if (!button || !owner)
        return;
    button->onClick.Add(
        [self = engine::Ref<T>(owner), handler]
        {
            if (T* o = self.get())
                (o->*handler)();
        });
}
