#pragma once
// A fight on open ground: the battle scene loaded, the layout taken away (no walls, crates, floor or
// level units), the hero standing at its start point, and units of the test's own added to the
// manager's lists.
#include <gtest/gtest.h>

#include <string>

#include "battle_fixture.h"
#include "battle/weapons/BaseBullet.h"
#include "engine/assets/Resources.h"
#include "engine/core/Tags.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace battletest
{
class FightWorld : public BattleWorld
{
protected:
    TankGameManager* LoadOpenField()
    {
        TankGameManager* m = LoadBattle();
        if (GameObject* map = m->Map())
            map->SetActive(false);
        return m;
    }

    static GameObject* Template(const std::string& path) { return Resources::Load<GameObject>(path); }

    // A unit's body on its side's tag and layer: a kinematic box of the given size, without gravity,
    // left inactive until the caller has set its unit up.
    static GameObject* UnitBody(const std::string& name, bool enemy, const Vector3& pos, const Vector3& size)
    {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->SetTag(enemy ? "Enemy" : "Hero");
        go->SetLayer(LayerMask::NameToLayer(enemy ? "Enemy" : "Player"));
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    // A unit with a box body on its side's layer; gunned ones carry one gun "Gun" shooting shells.
    BaseActor* MakeFighter(const std::string& name, ActorType type, const Vector3& pos, float life,
                           bool gunned, bool canMove = false)
    {
        bool enemy = type == ActorType::Emeny;
        GameObject* go = UnitBody(name, enemy, pos, {1, 1, 1});
        if (gunned)
        {
            GameObject* g = GameObject::Create("Gun", go->transform());
            g->transform()->SetLocalPosition({0, 0.5f, 0});
            auto* gun = g->AddComponent<BaseGun>();
            gun->bulletPrefab = Ref<GameObject>(Template("Bullet/Shell"));
            gun->criticalChance = 0;
        }
        auto* a = go->AddComponent<BaseActor>();
        a->actorType = type;
        a->_lifeVal = life;
        a->canMove = canMove;
        go->SetActive(true);
        TankGameManager* m = TankGameManager::Instance();
        (enemy ? m->Enemy() : m->Hero()).emplace_back(a);
        return a;
    }

    static BaseGun* GunOf(BaseActor* a) { return a->guns.empty() ? nullptr : a->guns[0].get(); }

    static int LiveBullets()
    {
        int n = 0;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
            n += b->gameObject()->activeInHierarchy();
        return n;
    }

    // A shell taken as a gun would take it, at pos facing forward, with the given launch values.
    BaseBullet* Shell(const Vector3& pos, const Vector3& forward, float hurt, float radius, float crit,
                      const std::string& excludeTag = "Hero")
    {
        GameObject* go = Instantiate(Template("Bullet/Shell"));
        go->transform()->SetPosition(pos);
        go->transform()->SetForward(forward);
        auto* b = go->GetComponent<BaseBullet>();
        b->HurtValue = hurt;
        b->HurtRaidus = radius;
        b->CriticalChance = crit;
        b->MoveSpeed = 10;
        b->MaxDistance = 20;
        b->ExcludeTag = excludeTag;
        return b;
    }
};
} // namespace battletest
