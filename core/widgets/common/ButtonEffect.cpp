/*
 * Gives a button its click handling, scale animations, shine and gray look. A click passes two
 * checks, then vibrates, pops, plays its sound and calls onClick. The pop and the idle pulse drive
 * the same scale, so each stops both tweens before it starts, and a finished pop hands back to the
 * pulse. The tweens use unscaled time and go on while the game is paused. SetInteractive switches
 * touch and gray together, and a gray button does not start its pulse.
 */
#include "core/widgets/common/ButtonEffect.h"

#include <cmath>

#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonSound.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(ButtonEffect);

using namespace engine;

namespace
{
const Color kGrayTint{0.6f, 0.6f, 0.6f, 0.7f};
} // namespace

void ButtonEffect::Start()
{
    if (lighting)
        StartShine();
    IdleScaleEffect();
}

// The shine and the pulse loop without end, so they have to be stopped with the component.
void ButtonEffect::OnDestroy()
{
    KillScaleTweens();
    _shine.Kill();
}

void ButtonEffect::StartShine()
{
    RectTransform* shine = lighting.get();
    // The shine's placed x sets the sweep whichever side it is on: -120 or 120 both give a sweep
    // from -120 to 120.
    _lightMaxX = std::fabs(shine->anchoredPosition().x);
    // The random part keeps several shining buttons from flashing in step.
    const float pause = 1.0f + 0.5f * Random::value();
    Ref<RectTransform> shineRef(shine);
    const float maxX = _lightMaxX;
    _shine = Sequence::Create();
    _shine.SetTarget(shine);
    _shine.AppendInterval(pause);
    _shine.Append(TweenAnchorPosX(shine, maxX, 1.5f));
    // Placed on the left once; each restart rewinds the sweep to that start.
    _shine.OnStart(
        [shineRef, maxX]
        {
            if (RectTransform* s = shineRef.get())
                s->SetAnchoredPosition({-maxX, s->anchoredPosition().y});
        });
    _shine.Loops(-1, LoopType::Restart).Unscaled();
}

void ButtonEffect::KillScaleTweens()
{
    _scaleTween.Kill();
    _idleTween.Kill();
}

void ButtonEffect::OnPointerClick(PointerEventData& /*eventData*/)
{
    // An empty check lets the click through; one that returns false ends it with no vibration,
    // sound or callback.
    if (ClickCheckAction && !ClickCheckAction())
        return;
    // Only a Button component that is present and not interactable blocks the click.
    if (auto* button = GetComponent<engine::Button>(); button && !button->interactable())
        return;
    if (GameUtil::VirateEnable())
        InternalSDK::Vibrate(IOSVibrateType::Light);
    if (enableScaleEffect)
    {
        KillScaleTweens();
        Ref<ButtonEffect> self(this);
        Transform* t = transform();
        // Taken from initScale, not from the current scale, so quick taps in the middle of a pop
        // do not add up.
        const Vector3 rest = initScale;
        // With during 0.2 and scale 0.9, the button goes to 0.9 of its rest size in 0.1 s, waits
        // 0.1 s and returns in 0.14 s.
        const float backTime = during * 0.7f;
        _scaleTween = TweenScale(t, rest * scale, during * 0.5f).Unscaled();
        _scaleTween.OnComplete(
            [self, rest, backTime]
            {
                // The button may be destroyed between the two halves of the pop, so each callback
                // looks it up again.
                ButtonEffect* me = self.get();
                if (!me)
                    return;
                me->_scaleTween = TweenScale(me->transform(), rest, backTime)
                                      .Delay(0.1f)
                                      .Ease(engine::Ease::OutCubic)
                                      .Unscaled()
                                      .OnComplete(
                                          [self]
                                          {
                                              if (ButtonEffect* b = self.get())
                                                  b->IdleScaleEffect();
                                          });
            });
    }
    PlayButtonClickSound(kClickSound);
    // Comes last because a handler may destroy this button; no member is used after it.
    onClick.Invoke();
}

void ButtonEffect::IdleScaleEffect()
{
    // A factor from 0.98 to 1.01 counts as no pulse: 1.0 stays still, 1.05 moves.
    if ((idleTweenScale <= 1.01f && idleTweenScale >= 0.98f) || _gray)
        return;
    KillScaleTweens();
    Transform* t = transform();
    // The tween starts from the current scale, so a pulse begun elsewhere would swing between the
    // wrong sizes.
    t->SetLocalScale(initScale);
    _idleTween = TweenScale(t, initScale * idleTweenScale, during)
                     .Ease(engine::Ease::InOutSine)
                     .Loops(-1, LoopType::Yoyo)
                     .Unscaled();
}

std::shared_ptr<Material> ButtonEffect::GrayMaterial()
{
    static std::shared_ptr<Material> cached;
    if (cached)
        return cached;
    cached = Resources::Load<Material>(kGrayMaterial);
    if (!cached)
    {
        // UI materials only tint, so a gray tint stands in when the content has no such material.
        cached = std::make_shared<Material>("UI/Default");
        cached->name = kGrayMaterial;
        cached->SetColor(Color{0.5f, 0.5f, 0.5f, 1});
    }
    return cached;
}

void ButtonEffect::SetGray(bool gray)
{
    _gray = gray;
    Transform* shine = lighting.get();
    for (MaskableGraphic* g : GetComponentsInChildren<MaskableGraphic>(true))
    {
        // The shine's own pieces keep their look.
        if (shine && g->transform()->parent() == shine)
            continue;
        if (qrixGray)
            g->SetMaterial(gray ? GrayMaterial() : nullptr);
        else
            g->SetColor(gray ? kGrayTint : Color::white());
        // Only shadows on texts are switched; those on images stay as they are.
        if (dynamic_cast<Text*>(g))
            for (Shadow* s : g->GetComponents<Shadow>())
                s->SetEnabled(!gray);
    }
}

// Reads the touch flag itself, so it also reflects code that sets the flag directly, as
// AlertPopCtr does. Without a Graphic the answer is false.
bool ButtonEffect::Interactive() const
{
    auto* g = GetComponent<Graphic>();
    return g && g->raycastTarget();
}

void ButtonEffect::SetInteractive(bool value)
{
    if (auto* g = GetComponent<Graphic>())
        g->SetRaycastTarget(value);
    // Runs even when there is no Graphic on this object, so the children still change their look.
    SetGray(!value);
}
