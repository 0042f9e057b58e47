/*
 * Supplies the world that physics tests build and advance by hand: PhysicsTest owns the App, its
 * helpers create objects, and Steps moves time on by kStep per frame. A test puts a Recorder on an
 * object, calls Steps, then compares the recorded strings and collisions. Layer names are static
 * state shared by all tests in the process, so they are reset both before and after each one.
 */
#pragma once
// A fresh world per test, layer names, and a behaviour that records the physics calls it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace phystest
{
using namespace engine;

// Named in PhysicsTest's constructor. obstacle_rays_test.cpp takes 12 for a layer of its own.
constexpr int kObs = 8;
constexpr int kUnit = 9;
constexpr int kBullet = 10;
constexpr int kZone = 11;
// Seconds per step: a kinematic move of 0.1 units in one step reads as 0.1 / 0.02 = 5 units/s.
constexpr float kStep = 0.02f;

// Every physics call seen by the object it sits on, as "Enter:other" lines tagged with the step.
class Recorder : public Behaviour
{
public:
    std::vector<std::string> calls;
    // One entry per "Hit:" line, in the same order. Trigger calls add none, so indices here don't
    // match those of calls.
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { Add("Enter", other); }
    void OnTriggerStay(Collider& other) override { Add("Stay", other); }
    void OnTriggerExit(Collider& other) override { Add("Exit", other); }
    void OnCollisionEnter(const Collision& c) override
    {
        collisions.push_back(c);
        calls.push_back("Hit:" + (c.collider() ? c.collider()->gameObject()->name : std::string("?")));
    }

    int Count(const std::string& prefix) const
    {
        int n = 0;
        // rfind from position 0 matches only at the start of the string, and the bool adds 0 or 1.
        // "Hit:Ball" would also count "Hit:Ball2".
        for (auto& s : calls)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void Add(const char* what, Collider& other)
    {
        calls.push_back(std::string(what) + ":" + other.gameObject()->name);
    }
};

class PhysicsTest : public ::testing::Test
{
protected:
    PhysicsTest()
    {
        LayerMask::ResetToDefaults();
        LayerMask::SetLayerName(kObs, "Obs");
        LayerMask::SetLayerName(kUnit, "Unit");
        LayerMask::SetLayerName(kBullet, "Bullet");
        LayerMask::SetLayerName(kZone, "Zone");
    }
    ~PhysicsTest() override { LayerMask::ResetToDefaults(); }

    // Steps whole frames of one fixed step each.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            app.Step(kStep);
    }

    // Has no Rigidbody, so it is a static collider until a test adds one. Size is the full extent:
    // height 1 centred at y = -0.5 puts the top at y = 0.
    static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                           bool trigger = false)
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    // A kinematic body with a trigger sphere, as a projectile.
    static GameObject* Projectile(const std::string& name, Vector3 pos, float radius = 0.1f,
                                  int layer = kBullet)
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        // As a trigger it is reported through Enter, Stay and Exit, not as a "Hit:".
        s->SetIsTrigger(true);
        return go;
    }

    // Built before the constructor body names the layers, and destroyed after the destructor body
    // resets them.
    App app;
};
} // namespace phystest
