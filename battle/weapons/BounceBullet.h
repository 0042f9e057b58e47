#pragma once
// BounceBullet: a ball that skims the ground at height 0.25 and rebounds off walls. It may meet
// bounceTime surfaces: it reflects off the first bounceTime - 1 and ends on the next. Objects on its
// attackLayer end it at once (the base hit). A wall touched over several steps counts once: the
// contact is re-run on every step it lasts, but only a new shape uses up a surface.
#include "battle/weapons/BaseBullet.h"

class BounceBullet : public BaseBullet
{
public:
    int bounceTime = 1;
    // Layer of the objects the shot hits instead of reflecting. The default, layer 10, is "Hp" in
    // this project (the life pickups): every template sets its own.
    int attackLayer = 10;
    engine::Ref<engine::Transform> rotateTarget;

    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    // Surfaces left before the shot ends.
    int SurfacesLeft() const { return _bounceTime; }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("bounceTime", bounceTime);
        a("attackLayer", attackLayer);
        a("rotateTarget", rotateTarget);
    }

private:
    void OnContact(engine::Collider& other);

    int _bounceTime = 0;
    engine::Ref<engine::Collider> _prevCollder;
};
