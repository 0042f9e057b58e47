#pragma once
// BaseBullet: base of every projectile. Only the launch value the units read is here so far: who
// fired it (the hero's thorns strike back at that unit). Flight, hits and splash are not in the
// game yet.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class BaseBullet : public engine::Behaviour
{
public:
    // The firing unit's object (a trap's object for a trap gun); written by the launcher.
    engine::Ref<engine::GameObject> OwnerActor;

    template <class A> void Fields(A& /*a*/) {}
};
