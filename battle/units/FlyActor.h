#pragma once
// FlyActor: a unit that hops instead of driving. When its movement decision asks for a path it
// takes off, flies an arc to a ground point near its destination and lands; only the landing point
// is checked for walkability (the arc ignores the path grid). While airborne it is immune, cannot be
// chosen as a target, takes no movement decision and does not turn.
#include <memory>

#include "battle/units/BaseActor.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

class FlyActor : public BaseActor
{
public:
    // Height of the arc's control points (a hop) or of the hover (the boss).
    float flyHeight = 3;
    engine::Ref<engine::ParticleSystem> flyParticle;
    std::shared_ptr<engine::AudioClip> flySound;
    // The looping 2D source of flySound, added at creation.
    engine::Ref<engine::AudioSource> _flyAs;

    void Awake() override;
    // Hurts only while the unit stands on the ground.
    void ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit) override;
    void FindPath(const engine::Vector3& toPos) override;
    // The hop: to the patrol point (the last point) or a random one of the candidates.
    engine::Routine MoveByPath(std::vector<engine::Vector3> path) override;

    // The eleven points of the hop's arc from from to to (both controls at the raised midpoint).
    static std::vector<engine::Vector3> HopArc(const engine::Vector3& from, const engine::Vector3& to, float height);

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("flyHeight", flyHeight);
        a("flyParticle", flyParticle);
        a("flySound", flySound);
    }

protected:
    // The airborne effect and sound, on or off.
    void FlyEffects(bool on);
    // In the air a unit neither stands, decides a move nor can be chosen as a target; landed, all three.
    void SetAirborne(bool airborne);
    // Touch-down: the airborne effect and sound off, the idle animation.
    void Landed();
};
