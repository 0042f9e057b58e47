#pragma once
// Shots of every kind made in code on the open field: a kinematic body and a trigger ball on the
// shots' layer, the pooled small explosion, and the launch values a gun would write. Walls are
// static boxes on "Other".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/pool/VexelPoolManager.h"
#include "engine/physics/SphereCollider.h"
#include "fight_fixture.h"

namespace battletest
{
class ShotWorld : public FightWorld
{
protected:
    template <class T>
    T* MakeShot(const std::string& name, const Vector3& pos, const Vector3& forward, float hurt, float speed = 10,
                const std::string& excludeTag = "Hero", float radius = 0)
    {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->SetLayer(LayerMask::NameToLayer("Bullet"));
        go->transform()->SetLocalScale({0.25f, 0.25f, 0.25f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        go->AddComponent<SphereCollider>()->SetIsTrigger(true);
        auto* b = go->AddComponent<T>();
        b->explodeEffectPrefab = Ref<GameObject>(Template("Effect/explode_small"));
        b->explodeDestroyDelay = 0.5f;
        go->SetActive(true);
        go->transform()->SetPosition(pos);
        go->transform()->SetForward(forward);
        b->HurtValue = hurt;
        b->HurtRaidus = radius;
        b->CriticalChance = 0;
        b->MoveSpeed = speed;
        b->MaxDistance = 30;
        b->ExcludeTag = excludeTag;
        return b;
    }

    static GameObject* Wall(const std::string& name, const Vector3& pos, const Vector3& size,
                            const std::string& layer = "Other")
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(LayerMask::NameToLayer(layer));
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    static std::vector<Transform*> LiveExplosions()
    {
        std::vector<Transform*> out;
        for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
            if (p->gameObject()->name == "explode_small" && p->gameObject()->activeInHierarchy())
                out.push_back(p->transform());
        return out;
    }

    static bool Live(const BaseBullet* b) { return b->gameObject()->activeInHierarchy(); }

    // Fixed steps of 0.02 s until pred holds (true) or the time is up (false).
    template <class F> bool StepUntil(F pred, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
        {
            app.Step(0.02f);
            if (pred())
                return true;
        }
        return false;
    }
    void Steps(float seconds) { StepUntil([] { return false; }, seconds); }
};
} // namespace battletest
