#pragma once
// The drops enemies leave where they die: MapPickup (coins and diamonds), MapHp (life pickups) and
// MapBox (boxes). A drop pops out with the manager's impulse, lands and lies turning slowly while
// its shadow grows in. Once MoveToHero is set (the end of a won level) it lifts off, grows a little,
// waits 0.2-0.4 s and homes in on the hero with rising speed; it vanishes within 0.5 of the hero's
// center. What a drop is worth is booked by the manager from its lists, never by the drop.
// A life pickup can also be taken during the level by driving into it (the hero's contact with the
// layer "Hp"). A flying drop is never returned to the pool.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

class MapDrop : public engine::Behaviour
{
public:
    // Homing ends this close to the hero's center.
    static constexpr float kReachDistance = 0.5f;
    // The homing rate grows by this per second, up to twice the hero's move speed.
    static constexpr float kHomingAcceleration = 60;

    engine::Ref<engine::Transform> rotateObj;
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::TrailRenderer> trail;

    bool MoveToHero() const { return _moveToHero; }
    // True starts the flight: the shadow goes, the trail shows, collider and body are removed.
    void SetMoveToHero(bool value);
    float DelayMove() const { return _delayMove; }
    float MoveSpeed() const { return _moveSpeed; }

    void Start() override;
    void Update() override;

    template <class A> void Fields(A& a)
    {
        a("rotateObj", rotateObj);
        a("shadow", shadow);
        a("trail", trail);
    }

protected:
    // The spin speed is drawn from [min, max] degrees per frame; the flying scale is uniform.
    virtual float SpinMin() const { return 1; }
    virtual float SpinMax() const { return 3; }
    virtual float FlyingScale() const { return 1.4f; }
    // The resting motion before the spin (the life pickup bobs).
    virtual void RestingMotion() {}
    virtual void FirstFrame() {}

    float _rotateSpeed = 1;
    engine::Vector3 _shadowSc;
    float _delayMove = 0;
    float _moveSpeed = 0;
    bool _moveToHero = false;
};

// A dropped coin or diamond.
class MapPickup : public MapDrop
{
};

// A dropped box; its object's name is the box id the manager books.
class MapBox : public MapDrop
{
};

// A dropped life pickup: spins faster and bobs between its designed height and 0.2 above it.
class MapHp : public MapDrop
{
public:
    const engine::Vector3& DefPos() const { return _defPos; }

protected:
    float SpinMin() const override { return 2; }
    float SpinMax() const override { return 4; }
    float FlyingScale() const override { return 1.2f; }
    void RestingMotion() override;
    void FirstFrame() override;

private:
    engine::Vector3 _defPos;
};
