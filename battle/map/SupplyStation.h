#pragma once
// The fixtures of the two special levels: SupplyStation (a pad with a flag mast) and AirdropBox (a
// crate that comes down on its parachute). Each has an entry trigger, a child collider that grows
// from nothing to its designed scale (the crate's only once it has landed, so it cannot be opened
// in the air). The hero's tank driving in opens the level's popup (the supply station's on a
// supply level, the air drop's on an air-drop level, none on any other) and the exit door; it
// must leave before the next entry opens the popup again. The trigger is switched off while it
// has no size (a shape of no size would still meet what stands at its point). The fixture's root carries a kinematic
// body so the child trigger's contacts reach it.
#include "core/data/models/TankLevelModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

class SupplyStation : public engine::Behaviour
{
public:
    // The trigger's growth per second, as a linear blend factor.
    static constexpr float kGrowRate = 5;

    engine::Ref<engine::Collider> trigger;

    // The fixture reacts to the next entry.
    bool Armed() const { return _flag; }
    const engine::Vector3& TriggerScale() const { return _triggerScale; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    template <class A> void Fields(A& a) { a("trigger", trigger); }

protected:
    // The trigger's scale one blend step toward its design with the factor rate x frame time.
    void GrowTrigger(float rate);
    static bool IsHeroTank(engine::Collider& other);

    engine::Vector3 _triggerScale;
    TankLevelVO* _currLevelVO = nullptr;
    bool _flag = true;
};

class AirdropBox : public SupplyStation
{
public:
    // The crate has landed once its height is this small.
    static constexpr float kLandHeight = 0.02f;
    static constexpr const char* kLandState = "idle02";

    float fallHeight = 5;
    float fallSpeed = 5;
    engine::Ref<engine::Animator> animator;

    bool Landed() const { return _landed; }

    void Start() override;
    void Update() override;

    template <class A> void Fields(A& a)
    {
        SupplyStation::Fields(a);
        a("fallHeight", fallHeight);
        a("fallSpeed", fallSpeed);
        a("animator", animator);
    }

private:
    engine::Vector3 _endPos;
    bool _landed = false;
};
