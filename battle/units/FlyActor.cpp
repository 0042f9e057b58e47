/*
 * Runs a hop as one coroutine: FindPath gathers landing candidates, and MoveByPath picks one, sets
 * the airborne flags, follows the arc and restores the flags after touch-down. IsStopped doubles
 * as the "on the ground" mark that both ReduceLife and MoveByPath test. The flags are restored
 * only at the end of that coroutine, so a hop that has begun must run to its end.
 */
#include "battle/units/FlyActor.h"

#include "battle/units/ActorAnimType.h"
#include "core/services/utils/BesizerUtil.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(FlyActor);

using namespace engine;

void FlyActor::Awake()
{
    BaseActor::Awake();
    if (flySound)
    {
        AudioSource* source = gameObject()->AddComponent<AudioSource>();
        // The source stays silent from creation on; FlyEffects starts and stops the loop with each
        // flight.
        source->SetPlayOnAwake(false);
        source->SetLoop(true);
        source->SetClip(flySound);
        source->Stop();
        _flyAs = Ref<AudioSource>(source);
    }
}

void FlyActor::ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit)
{
    if (IsStopped)
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
}

void FlyActor::FindPath(const Vector3& toPos)
{
    std::vector<Vector3> candidates = PathGoals(toPos);
    // With no landing candidate the current movement coroutine is left running.
    if (candidates.empty())
        return;
    if (_moveCor)
        StopCoroutine(_moveCor);
    _moveCor = StartCoroutine(MoveByPath(std::move(candidates)));
}

std::vector<Vector3> FlyActor::HopArc(const Vector3& from, const Vector3& to, float height)
{
    Vector3 mid = (from + to) * 0.5f;
    mid.y = height;
    std::vector<Vector3> arc;
    // Both controls share the raised midpoint, so the curve stays below height: between ground
    // points with height 3, the middle sample lies at 0.75 * 3 = 2.25.
    for (int i = 0; i <= 10; ++i)
        arc.push_back(BesizerUtil::GetBezierPoint3D(from, mid, to, mid, i * 0.1f));
    // Pins the last sample to the exact landing point, whatever rounding the curve left.
    arc.back() = to;
    return arc;
}

void FlyActor::FlyEffects(bool on)
{
    if (ParticleSystem* ps = flyParticle.get())
    {
        if (on)
            ps->Play();
        else
            ps->Stop();
    }
    if (AudioSource* source = _flyAs.get())
    {
        if (on)
            source->Play();
        else
            source->Stop();
    }
}

void FlyActor::SetAirborne(bool airborne)
{
    // These three flags must change together, since damage, movement decisions and target search
    // each depend on a different one.
    IsStopped = !airborne;
    canMove = !airborne;
    CanBeSearch = !airborne;
}

void FlyActor::Landed()
{
    FlyEffects(false);
    if (Animator* anim = animCtr.get())
        anim->CrossFade(ActorAnimType::IDLE, 0.2f);
}

Routine FlyActor::MoveByPath(std::vector<Vector3> points)
{
    // A unit that is dead or already in the air starts no second hop.
    if (IsDead || !IsStopped)
        co_return;
    if (!points.empty())
    {
        SetAirborne(true);
        if (Animator* anim = animCtr.get())
            anim->CrossFade(ActorAnimType::MOVE, 0.2f);
        Vector3 to = pathCollect ? points.back() : points[Random::Range(0, static_cast<int>(points.size()))];
        to.y = 0;
        // An older tween on this transform would otherwise keep writing positions against the hop.
        KillTweensOf(transform());
        FlyEffects(true);
        // Being speed based, moveSpeed is units per second rather than a duration, so longer arcs
        // take longer.
        Tween hop = TweenPath(transform(), HopArc(transform()->position(), to, flyHeight), moveSpeed)
                        .SpeedBased()
                        .Ease(Ease::InOutSine);
        co_await hop;
        Landed();
    }
    SetAirborne(false);
}
