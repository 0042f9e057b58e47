/*
 * Splits the work between two clocks: the physics step moves the body toward _endPos, while the
 * frame step draws the wander offset, drives the guns and turns the body. The offset drawn in
 * OnUpdate reaches _endPos only at the next FixedUpdate, and OnUpdate later reads _endPos back for
 * its heading. OnUpdate does not call the base step, so shader and guns are updated here
 * explicitly. Without a follow target both steps return early.
 */
#include "battle/units/Drone.h"

#include "battle/manager/TankGameManager.h"
#include "battle/popups/TankPausePopCtr.h"
#include "battle/weapons/BaseGun.h"
#include "core/data/models/DroneModel.h"
#include "core/data/skills/SkillModel.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Drone);

using namespace engine;

void Drone::SetCurrLevel(const DroneLevelVO* row)
{
    if (row)
        _currLevel = *row;
    else
        _currLevel.reset();
}

void Drone::InitValByConfig(int droneId, int lv)
{
    const DroneLevelVO* row = DroneModel::GetInstance().GetDroneLevelVO(droneId, lv);
    // An unknown drone or level returns before anything is written, so the guns and _currLevel
    // stay as they were.
    if (!row)
        return;
    SetCurrLevel(row);
    // The skill factor is multiplied in once, here: a row attack of 10 with a factor of 1.2 gives
    // each gun 12. A later change of the factor reaches the guns only through another call.
    float attack = row->attack * SkillModel::GetInstance().DroneAttackAdd();
    for (auto& g : guns)
        if (BaseGun* gun = g.get())
        {
            gun->SetAttackFar(row->attackFar);
            gun->criticalChance = row->criticalChance;
            gun->fireRate = row->fireRate;
            gun->bulletRandOffset = row->bulletRandOffset;
            gun->attackVal = attack;
        }
}

void Drone::Start()
{
    BaseActor::Start();
    if (BaseActor* target = FollowTarget())
    {
        Vector3 p = target->transform()->position();
        _endPos = Vector3(p.x, flyHeight, p.z);
    }
}

void Drone::FixedUpdate()
{
    BaseActor* target = FollowTarget();
    if (TankPausePopCtr::Instance() || !target)
        return;
    Vector3 p = target->transform()->position();
    _endPos = Vector3(p.x + _ranOffset.x, flyHeight, p.z + _ranOffset.z);
    // Closes a fraction of the remaining distance per step, so the drone slows as it nears the
    // point: a 0.02 s step with moveSpeed 5 covers a tenth of what is left.
    transform()->SetPosition(Vector3::Lerp(transform()->position(), _endPos, Time::fixedDeltaTime() * moveSpeed));
}

void Drone::OnUpdate()
{
    if (!FollowTarget())
        return;
    float dt = Time::deltaTime();
    _changePosTimeTick += dt;
    if (_changePosTimeTick > kWanderPeriod)
    {
        _changePosTimeTick = 0;
        _ranOffset = Random::onUnitSphere() * followRadius;
        // Flattening the sphere point keeps the hover height fixed and leaves a horizontal offset
        // between 0 and followRadius long.
        _ranOffset.y = 0;
    }
    UpdateShader();
    UpdateGuns();

    bool hasTarget = false;
    for (const auto& g : _currGuns)
        if (const BaseGun* gun = g.get(); gun && gun->FightTarget())
            hasTarget = true;
    TankGameManager* m = TankGameManager::Instance();
    bool ended = m && m->IsCompleted();
    // A completed level turns the drone toward its flight point at once, even while a gun still
    // has a target.
    bool turn = ended;
    if (hasTarget)
        _tempTick = 0;
    else
    {
        _tempTick += dt;
        turn = turn || _tempTick > kTurnAfter;
    }
    if (!turn)
        return;
    Vector3 dir = _endPos - transform()->position();
    // A zero direction has no heading to look along, so the rotation is kept.
    if (dir.sqrMagnitude() <= 0)
        return;
    dir = dir.normalized();
    transform()->SetRotation(
        Quaternion::Lerp(transform()->rotation(), Quaternion::LookRotation(dir), rotateSpeed * dt));
}

void Drone::UpdateGuns()
{
    BaseActor* target = FollowTarget();
    if (target && !target->IsDead)
        BaseActor::UpdateGuns();
}

// The drone cannot be hurt: bullets, splash, traps and mines leave it as it is.
void Drone::ReduceLife(BaseBullet* /*bullet*/, float /*reduceLife*/, bool /*isCrit*/) {}

// Touching nothing: it only hovers.
void Drone::OnCollisionEnter(const Collision& /*collision*/) {}
