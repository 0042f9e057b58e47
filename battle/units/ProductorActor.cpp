/*
 * Counts time in OnUpdate and calls ProductGoods whenever productRate has passed, until
 * goodsMaxCount units have been made. ProductGoods places the copy, enlists it with the battle
 * manager if this building is an enemy, and raises the count that stops the timer.
 */
#include "battle/units/ProductorActor.h"

#include "battle/manager/TankGameManager.h"
#include "battle/weapons/BaseGun.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(ProductorActor);

using namespace engine;

void ProductorActor::Start()
{
    BaseActor::Start();
    // The first unit comes firstDelayProduct seconds after the first frame.
    _productTimeTick = productRate - firstDelayProduct;
    if (ParticleSystem* ps = spawnParticle.get())
        ps->Stop();
}

void ProductorActor::OnUpdate()
{
    if (IsDead)
        return;
    // Looks are refreshed before the frozen and limit tests, so they keep updating when production
    // rests.
    UpdateLooks();
    if (IsFrozen() || _currGoodsCount >= goodsMaxCount)
        return;
    _productTimeTick += Time::deltaTime();
    if (_productTimeTick >= productRate)
    {
        // Time beyond productRate is dropped, so a long frame yields one unit at most. With the
        // default values units come at about 1, 4, 7, 10 and 13 seconds.
        _productTimeTick = 0;
        ProductGoods();
    }
}

// The limit is tested in OnUpdate, not here: a direct call produces even beyond goodsMaxCount and
// still counts.
GameObject* ProductorActor::ProductGoods()
{
    GameObject* prefab = goodsPrefab.get();
    if (!prefab)
    {
        if (!_warnedNoGoods)
            Debug::LogWarning("ProductorActor: " + gameObject()->name + " has no goodsPrefab; it produces nothing");
        _warnedNoGoods = true;
        // A failed attempt does not raise the count, so the timer keeps trying.
        return nullptr;
    }
    Vector3 pos = transform()->position();
    Quaternion rot = transform()->rotation();
    if (!goodsSpawnPoints.empty())
    {
        // An empty entry makes the unit appear at the building itself, and the turn still passes
        // to the next point.
        if (Transform* point = goodsSpawnPoints[_spawnIdex].get())
        {
            pos = point->position();
            rot = point->rotation();
        }
        _spawnIdex = (_spawnIdex + 1) % static_cast<int>(goodsSpawnPoints.size());
    }
    GameObject* copy = Instantiate(prefab, pos, rot);
    copy->transform()->SetLocalScale(prefab->transform()->localScale());
    // Units of a building of another type are not put on the enemy list.
    if (actorType == ActorType::Emeny)
        if (TankGameManager* m = TankGameManager::Instance())
            if (BaseActor* unit = copy->GetComponent<BaseActor>())
                m->Enemy().emplace_back(unit);
    if (ParticleSystem* ps = spawnParticle.get())
    {
        // At the new unit, wherever the effect hangs in the hierarchy.
        ps->transform()->SetPosition(copy->transform()->position());
        ps->Play();
    }
    ++_currGoodsCount;
    return copy;
}
