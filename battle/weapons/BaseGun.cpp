#include "battle/weapons/BaseGun.h"

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialize.h"

REGISTER_COMPONENT(BaseGun);

using namespace engine;

void BaseGun::Awake() { _realAttackFar = _attackFar; }

void BaseGun::SetFightTarget(BaseActor* target) { _fightTarget = Ref<BaseActor>(target); }

bool BaseGun::SearchBlock() const
{
    if (_skillThrough)
        return false;
    if (gunType == GunType::HomingMissile || gunType == GunType::Mortar)
        return false;
    if (gunType == GunType::MainGun)
        for (const auto& child : childGuns)
            if (const BaseGun* g = child.get(); g && !g->SearchBlock())
                return false;
    return true;
}

// Not in the game yet: searching, turning, the fire period and the shots. Recorded once per gun
// (it runs every frame).
void BaseGun::OnUpdate(BaseActor* owner)
{
    if (_updateRecorded)
        return;
    _updateRecorded = true;
    TankGameManager::HandOver("BaseGun.OnUpdate " + (owner ? owner->gameObject()->name : std::string("none")));
}

void BaseGun::OnBaseActorCol(const Collision& /*collision*/, BaseActor* /*owner*/) {}

void BaseGun::PlayDead() { TankGameManager::HandOver("BaseGun.PlayDead " + gameObject()->name); }

void BaseGun::Stand() {}

void BaseGun::Active() { TankGameManager::HandOver("BaseGun.Active " + gameObject()->name); }

void BaseGun::LeaderDead() {}
