#pragma once
// Paratroops: an enemy soldier that arrives by parachute. Whatever height it is placed at, it
// starts fallHeight above its place and floats straight down ("idle02"); at 0.02 it lands
// ("idle03"), and half a second later it drops its parachute, shows its life bar and from then on
// is an ordinary enemy. Until then hits do nothing and its guns stay silent, so a squad can land
// behind the hero without being shot out of the sky.
#include "battle/units/BaseActor.h"

class Paratroops : public BaseActor
{
public:
    static constexpr const char* kFallAnim = "idle02";
    static constexpr const char* kLandAnim = "idle03";
    // Height at which the descent counts as landed (then set to exactly 0).
    static constexpr float kLandHeight = 0.02f;
    // Seconds between landing and acting.
    static constexpr float kActDelay = 0.5f;

    // Starting height above its place.
    float fallHeight = 5;
    // Descent rate factor (the height closes by frame time x fallSpeed of what is left).
    float fallSpeed = 5;
    engine::Ref<engine::GameObject> parachute;

    bool IsOnGround() const { return _isOnGround; }
    bool CanAction() const { return _canAction; }

    void Start() override;
    void OnUpdate() override;
    void UpdateGuns() override;
    void ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit) override;

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("fallHeight", fallHeight);
        a("fallSpeed", fallSpeed);
        a("parachute", parachute);
    }

private:
    engine::Routine DelayAction();
    bool _isOnGround = false;
    bool _canAction = false;
};
