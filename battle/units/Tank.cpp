#include "battle/units/Tank.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/LifeProgressBar.h"
#include "battle/manager/TankGameManager.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseGun.h"
#include "core/data/GameData.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/input/JoystickController.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(Tank);

using namespace engine;

namespace
{
const Color kTipGreen(0, 1, 0, 1);

// values[lv - 1]; a level outside the list reads the nearest entry (0 for an empty list), logged.
float AtLevel(const std::vector<float>& values, int lv, int tankId, const char* what)
{
    if (values.empty())
    {
        Debug::LogWarning("Tank: tank " + std::to_string(tankId) + " has no " + what + " levels");
        return 0;
    }
    int i = lv - 1;
    if (i < 0 || i >= static_cast<int>(values.size()))
    {
        int nearest = std::clamp(i, 0, static_cast<int>(values.size()) - 1);
        Debug::LogWarning("Tank: tank " + std::to_string(tankId) + " has no " + what + " at level " +
                          std::to_string(lv) + "; level " + std::to_string(nearest + 1) + " is used");
        i = nearest;
    }
    return values[static_cast<size_t>(i)];
}

TankGameManager* Manager() { return TankGameManager::Instance(); }
} // namespace

void Tank::ClearSkills()
{
    _shieldTickTime = 0;
    _planeTickTime = 0;
    _grenadeTickTime = 10;
    _missileTickTime = 0;
    _doubleMissileTickTime = 0;
    _autoLifeTickTime = 0;
    _circlegunTickTime = 0;
    _clearEnemyTickTime = 0;
    _droneSkill_AddLife_TimeTick = 0;
    _droneSkill_Protected_Timetick = 0;
}

float Tank::HeroLifeMax() const { return _lifeVal * SkillModel::GetInstance().LifeTopAdd(); }

bool Tank::IsShield() { return _shieldTickTime >= SkillModel::GetInstance().ShieldSkill().cdTime; }

// ---------------------------------------------------------------------------------------------
// Fighting values

void Tank::InitHeroValByConfig(int tankId, int lv)
{
    const TankBasicVO* row = TankModel::GetInstance().GetTankBasicVOById(tankId);
    if (!row)
        return;
    moveSpeed = _initMoveSpeed = row->moveSpeed;
    DefendVal = _defendVal = row->defendVal;
    for (auto& g : guns)
        if (BaseGun* gun = g.get())
        {
            gun->SetAttackFar(row->attackFar);
            gun->criticalChance = row->criticalChance;
            gun->fireRate = row->fireRate;
            gun->bulletRandOffset = row->bulletRandOffset;
        }

    float life = 0, attack = 0, move = 0, accuracy = 0, crit = 0, far = 0, defend = 0, attackSpeed = 0;
    EquipModel& equips = EquipModel::GetInstance();
    for (const char* part : kPartNames)
        if (const EquipVO* e = equips.GetCurrentEquipVO(tankId, part))
        {
            life += e->life;
            attack += e->attack;
            move += e->move_speed;
            accuracy += e->accuracy;
            crit += e->crit;
            far += e->far;
            defend += e->defend;
            attackSpeed += e->attack_speed;
        }
    life += AtLevel(row->life, lv, tankId, "life");
    attack += AtLevel(row->attack, lv, tankId, "attack");

    _lifeVal = life;
    LifeVal = life;
    _defendVal += defend;
    DefendVal = _defendVal;
    moveSpeed += move;

    SkillModel& skills = SkillModel::GetInstance();
    for (auto& g : guns)
    {
        BaseGun* gun = g.get();
        if (!gun)
            continue;
        gun->attackVal = attack;
        if (tankId == 3 && skills.IsHasBulletThroughSkill())
            gun->SetSkillThrough(true);
        if (tankId == 2 && skills.IsHasSonMotherBombSkill())
            gun->SetSkillSonMother(true);
        if (tankId == 1 && skills.IsHasShotGunSkill())
        {
            gun->gunType = GunType::Shotgun;
            gun->bulletCount = 3;
            gun->sendAngle = 30;
            gun->attackVal *= skills.ShotGunSkill().hurtChange;
        }
        gun->SetAttackFar(gun->AttackFar() + far);
        gun->criticalChance += crit;
        gun->fireRate = std::max(0.1f, gun->fireRate * (1 - attackSpeed / 100));
        float o = gun->bulletRandOffset + accuracy;
        gun->bulletRandOffset = std::max(0.0f, o - (1 - o) * skills.AccuracyAdd());
    }
}

void Tank::Start()
{
    BaseActor::Start();
    if (actorType != ActorType::Hero)
        return;
    canRotate = false;
    _initMoveSpeed = moveSpeed;
    UpdateHeroSkillVal();
}

void Tank::UpdateHeroSkillVal()
{
    if (!IsLeader())
        return;
    SkillModel& skills = SkillModel::GetInstance();
    if (!_hasShield)
        _hasShield = skills.IsHasShield();
    _hasPlane = skills.IsHasPlane01();
    _hasGrenade = skills.IsHasGrenade();
    _hasMissile = skills.IsHasMissile();
    _hasDoubleMissile = skills.IsHasDoubleMissile();
    _hasLifeAutoRecover = skills.IsLifeAutoAdd();
    _hasCirclegunSkill = skills.IsHasCirclegun();
    _hasClearEnemy = skills.IsHasClearEnemy();
    moveSpeed = _initMoveSpeed * skills.MoveAdd();

    TankGameManager* m = Manager();
    if (_hasShield)
    {
        if (!(m && m->IsCompleted()))
            CreateShield();
    }
    else
        _shieldTickTime = 0;
    if (!_hasPlane)
        _planeTickTime = 0;
    if (!_hasMissile)
        _missileTickTime = 0;
    if (!_hasLifeAutoRecover)
        _autoLifeTickTime = 0;
    if (!_hasDoubleMissile)
        _doubleMissileTickTime = 0;
    if (!_hasCirclegunSkill)
        _circlegunTickTime = 0;
    if (!_hasClearEnemy)
        _clearEnemyTickTime = 0;
    if (m && m->IsBossLevel)
        _hasClearEnemy = false;
    if (_hasGrenade && !_grenadePrefab)
        if (GameObject* prefab = Resources::Load<GameObject>(kGrenadePrefab))
        {
            _grenadePrefab = Ref<GameObject>(prefab);
            if (VexelPoolManager* pool = VexelPoolManager::Instance())
                pool->Init(prefab, 5);
        }
}

// Not in the game yet: the shield effect of the timed skills.
void Tank::CreateShield() { TankGameManager::HandOver("CreateShield"); }

// ---------------------------------------------------------------------------------------------
// Steering

void Tank::UpdateByJoystick(const Vector2& anchor)
{
    if (IsDead)
        return;
    IsStopped = false;
    Rigidbody* rb = RB.get();
    if (!rb)
        return;
    float dt = Time::deltaTime();
    Vector3 d(anchor.x, 0, anchor.y);
    Quaternion rotation = rb->rotation();
    if (d.magnitude() > 0)
    {
        rotation = Quaternion::Lerp(rotation, Quaternion::LookRotation(d, Vector3::up()), rotateSpeed * dt);
        rb->MoveRotation(rotation);
    }
    float k = 0;
    TankGameManager* m = Manager();
    JoystickController* stick = m ? m->joystick.get() : nullptr;
    if (stick && stick->IsMoved())
        k = (m->controlType == 2) ? std::max(0.2f, stick->MoveValue()) : 1.0f;
    rb->MovePosition(rb->position() + (rotation * Vector3::forward()) * (moveSpeed * dt * k));
}

void Tank::OnJoystickEnd()
{
    TankGameManager* m = Manager();
    JoystickController* stick = m ? m->joystick.get() : nullptr;
    Rigidbody* rb = RB.get();
    if (!m || !m->stopAcc || !rb)
        return;
    rb->SetVelocity(transform()->forward() * (moveSpeed * (stick ? stick->MoveValue() : 0)));
}

void Tank::RotateToTarget()
{
    if (_currGuns.empty())
        return;
    BaseGun* first = _currGuns.front().get();
    if (first && !first->followGunRotate)
        BaseActor::RotateToTarget();
}

// ---------------------------------------------------------------------------------------------
// Frame step

void Tank::OnUpdate()
{
    BaseActor::OnUpdate();
    if (IsDead || IsFrozen())
        return;
    if (IsLeader())
    {
        if (_lifeBar)
            SetBar(LifeVal / HeroLifeMax(), LifeVal);
        SkillModel& skills = SkillModel::GetInstance();
        if (skills.IsHasLifeToAttack() && _lifeToAttackVal <= LifeVal / HeroLifeMax())
            skills.ResetValue(SkillModel::LIFE_TO_ATTACK_POS);
        UpdateSkills();
        UpdateDroneSkills();
        TankGameManager* m = Manager();
        JoystickController* stick = m ? m->joystick.get() : nullptr;
        if (!stick || !stick->IsMoved())
            return;
    }
    Rigidbody* rb = RB.get();
    if (scrollTyre.empty() || !rb)
        return;
    float s = IsStopped ? rb->velocity().magnitude() : moveSpeed;
    float dx = Time::deltaTime() * s * scrollSpeed;
    for (auto& r : scrollTyre)
        if (Renderer* renderer = r.get())
        {
            Material* mat = renderer->material();
            Vector2 o = mat->mainTextureOffset();
            mat->SetMainTextureOffset(Vector2(o.x + dx, o.y));
        }
}

// Not in the game yet: the eight timed skills and the drone's help. Recorded once (they run every
// frame).
void Tank::UpdateSkills()
{
    if (_skillsRecorded)
        return;
    _skillsRecorded = true;
    TankGameManager::HandOver("UpdateSkills");
}

void Tank::UpdateDroneSkills() {}

// ---------------------------------------------------------------------------------------------
// Damage and healing

void Tank::ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit)
{
    if (!IsLeader())
    {
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
        return;
    }
    SkillModel& skills = SkillModel::GetInstance();
    if (!IsShield())
    {
        if (GameObject* guard = _droneProtected.get(); guard && guard->activeSelf())
        {
            guard->SetActive(false);
            _droneSkill_Protected_Timetick = 0;
            ShowTankTextTip(LocalizationModel::GetInstance().GetValue("game_tip_wrjgd"), kTipGreen, 0.8f, 0, 30, 0.5f);
            return;
        }
        if (skills.IsHasDodge() && Random::value() < 0.15f)
        {
            ShowTankTextTip(LocalizationModel::GetInstance().GetValue("game_tip_shanbi"), kTipGreen, 1, 0, 30, 0.5f);
            return;
        }
        BaseActor::ReduceLife(bullet, reduceLife, isCrit);
        if (skills.IsHasInjury() && reduceLife > 0 && bullet)
            if (GameObject* owner = bullet->OwnerActor.get())
                if (BaseActor* attacker = owner->GetComponent<BaseActor>();
                    attacker && !attacker->IsDead && attacker->beAttacked)
                    attacker->ReduceLife(nullptr, std::ceil(reduceLife * 0.1f), false);
    }
    if (skills.IsHasLifeToAttack() && LifeVal / HeroLifeMax() < _lifeToAttackVal)
        skills.AddTimeAndValue(SkillModel::LIFE_TO_ATTACK_POS);
}

void Tank::HeroRecoverLife(float change, RecoverLifeType coverType, float delayTip)
{
    float old = LifeVal;
    switch (coverType)
    {
    case RecoverLifeType::CurrLife:
        LifeVal += change * LifeVal;
        break;
    case RecoverLifeType::InitLife:
        LifeVal += change * _lifeVal;
        break;
    case RecoverLifeType::MaxLife:
        LifeVal += change * HeroLifeMax();
        break;
    }
    if (LifeVal > HeroLifeMax())
        LifeVal = HeroLifeMax();
    float gain = LifeVal - old;
    if (gain > 0)
    {
        if (gain >= 1)
            ShowTankTextTip("+" + std::to_string(static_cast<long long>(std::floor(gain))), kTipGreen, 1.3f,
                            delayTip, 30, 0);
        GameData::SetLifeValue(LifeVal);
    }
    if (_lifeBar)
        SetBar(LifeVal / HeroLifeMax(), LifeVal);
}

void Tank::HeroRecoverHp(float delay)
{
    float change = SkillModel::GetInstance().IsHasHpAdd() ? 0.2f : 0.1f;
    HeroRecoverLife(change, RecoverLifeType::MaxLife, delay);
}

void Tank::Revive()
{
    _shieldTickTime = SkillModel::GetInstance().ShieldSkill().cdTime;
    _hasShield = true;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kRespawnAudio, 1, 0, true);
}

void Tank::CreateLifeBar()
{
    BaseActor::CreateLifeBar();
    if (IsLeader() && _lifeBar)
        SetBar(LifeVal / HeroLifeMax(), LifeVal);
}

void Tank::UpdateLifeBar(GameObject* pro)
{
    if (auto* bar = pro ? pro->GetComponent<LifeProgressBar>() : nullptr)
        bar->InitProgress(LifeVal / HeroLifeMax(), LifeVal, HeroLifeMax());
}

void Tank::PlayDead()
{
    BaseActor::PlayDead();
    if (IsLeader())
    {
        if (GameObject* node = _uiNode ? _uiNode->gameObject() : nullptr)
            Destroy(node);
        _uiNode = {};
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void Tank::HealthPickup(GameObject& pickup)
{
    HeroRecoverHp(0);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kHealAudio, 1, 0);
    Destroy(&pickup);
}

void Tank::OnCollisionEnter(const Collision& collision)
{
    if (IsLeader())
        if (GameObject* other = collision.gameObject();
            other && other->layer() == LayerMask::NameToLayer("Hp"))
            HealthPickup(*other);
    BaseActor::OnCollisionEnter(collision);
}

void Tank::OnTriggerStay(Collider& other)
{
    TankGameManager* m = Manager();
    if (!m || !m->IsCompleted() || !m->IsPlaying)
        return;
    Transform* parent = other.transform()->parent();
    if (parent && parent->gameObject()->CompareTag("Door"))
        m->NextLv();
}

void Tank::OnDisable()
{
    for (auto& r : scrollTyre)
        if (Renderer* renderer = r.get())
            renderer->material()->SetMainTextureOffset(Vector2(0, 0));
}
