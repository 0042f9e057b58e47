#pragma once
// JumpBullet: a shot that hops along its launch direction, jumpDistance a hop, jumpHeight high. It
// bursts with its splash at the end of the first hop that lands MaxDistance or more from its launch
// point. On the way only objects on its attackLayer end it (the base hit); map obstacles it touches
// are hurt by it and then by the base rule, which ends it; anything else it hops over.
#include <memory>

#include "battle/weapons/BaseBullet.h"
#include "core/services/utils/ParabolaPath.h"

class JumpBullet : public BaseBullet
{
public:
    // Layer of the objects hit by the base rule. The default, layer 10, is "Hp" in this project
    // (the life pickups): every template sets its own.
    int attackLayer = 10;
    float jumpHeight = 2;
    float jumpDistance = 2;

    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Starts the next hop from the floor under from.
    void ResetParabolaPath(const engine::Vector3& from);
    const ParabolaPath* Arc() const { return _parabolaPath.get(); }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("attackLayer", attackLayer);
        a("jumpHeight", jumpHeight);
        a("jumpDistance", jumpDistance);
    }

private:
    std::unique_ptr<ParabolaPath> _parabolaPath;
    float _gravity = -9.8f;
    engine::Vector3 _startPos;
};
