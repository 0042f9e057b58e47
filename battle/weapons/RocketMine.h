#pragma once
// RocketMine: a shell that lies down as a mine. It arms where its arc ends, or in mid-flight on its
// first contact with anything not of its own side's tag, drops to the floor, shows its danger zone
// pulsing and bursts with its splash warnningTime after arming, wherever the unit that armed it has
// gone. It does no damage on contact. A template without a warningZone never arms.
#include "battle/weapons/RocketBomb.h"
#include "engine/render/MeshRenderer.h"

class RocketMine : public RocketBomb
{
public:
    engine::Ref<engine::MeshRenderer> warningZone;
    float warnningTime = 3;

    using RocketBomb::Send;
    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void Send(const engine::Vector3& endPos, bool isBesize) override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The zone as wide as the splash (in the firing unit's scale).
    void UpdateWarningSize();
    // Arms the mine: the zone shows and the fuse starts.
    void OnGround();
    // Bursts at once (for the template's own use, an animation event for instance).
    void BombDestroy();
    bool IsArmed() const;
    float FuseTime() const { return _fireTickTime; }

    template <class A> void Fields(A& a)
    {
        RocketBomb::Fields(a);
        a("warningZone", warningZone);
        a("warnningTime", warnningTime);
    }

private:
    void HideZone();

    engine::Vector3 _warningScale;
    float _fireTickTime = 0;
};
