/*
 * Turns elapsed time into soldiers: OnUpdate gathers frame time and calls Product when productRate
 * is reached, as long as the factory lives, is not frozen and is below maxCount. Product copies
 * the template, enters the copy with the manager for its side, places it and sends it to a stay
 * point. maxCount holds back the timer alone; a direct Product call still produces and counts.
 */
#include "battle/units/SoldierFactory.h"

#include "battle/manager/TankGameManager.h"
#include "battle/units/Soldier.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(SoldierFactory);

using namespace engine;

void SoldierFactory::OnUpdate()
{
    BaseActor::OnUpdate();
    if (IsDead || _count >= maxCount || IsFrozen())
        return;
    _productTimeTick += Time::deltaTime();
    if (_productTimeTick >= productRate)
    {
        // Restarts from zero, so one long frame gives one soldier, not several.
        _productTimeTick = 0;
        Product();
    }
}

GameObject* SoldierFactory::Product()
{
    GameObject* prefab = productorPrefab.get();
    if (!prefab)
    {
        if (!_warnedNoPrefab)
            Debug::LogWarning("SoldierFactory: " + gameObject()->name + " has no productorPrefab; it produces nothing");
        _warnedNoPrefab = true;
        return nullptr;
    }
    GameObject* copy = Instantiate(prefab);
    BaseActor* unit = copy->GetComponent<BaseActor>();
    TankGameManager* m = TankGameManager::Instance();
    if (unit && actorType == ActorType::Hero)
    {
        unit->actorType = ActorType::HeroFollower;
        if (m)
            m->AddHero(unit);
    }
    else if (unit && actorType == ActorType::Emeny)
    {
        unit->actorType = ActorType::Emeny;
        if (m)
            m->Enemy().emplace_back(unit);
    }
    copy->SetLayer(gameObject()->layer());
    copy->SetTag(gameObject()->tag());
    Transform* t = transform();
    copy->transform()->SetPosition(spawnPos ? spawnPos->position() : t->position() + t->forward());
    ++_count;
    if (auto* soldier = dynamic_cast<Soldier*>(unit))
        soldier->MarkPosted();

    if (PathCollect* stay = stayPathCollect.get(); stay && unit)
    {
        if (!_worldPosFetched)
        {
            _worldPos = stay->worldPath();
            _worldPosFetched = true;
        }
        if (!_worldPos.empty())
        {
            Vector3 p = _worldPos[_stayIndex];
            unit->SimpleMoveToPoint(Vector3(p.x, 0, p.z));
            // Wraps around: with 3 points the soldiers go to 0, 1, 2, then 0 again.
            _stayIndex = (_stayIndex + 1) % static_cast<int>(_worldPos.size());
        }
    }
    return copy;
}
