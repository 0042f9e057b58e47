#pragma once
// MapObs: a destructible obstacle of a level layout (crates, barrels). It lies on the layer "Obs"
// (sight lines and projectiles meet it) and blocks the path grid through its collider; a grid
// update area on the same object, when there is one, adds the editor's penalty or tag on top after
// every scan. Projectiles, splashes, mines, beams and (with canTankHitDestroy) the hero's ramming
// hurt it through ReduceLife. At life 0 it frees its grid cells, explodes and breaks: with an
// animator it plays "dead" and sinks into the ground, otherwise it is gone at once.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/path/GraphUpdateArea.h"

class MapObs : public engine::Behaviour
{
public:
    // The layer obstacles are placed on.
    static constexpr const char* kLayer = "Obs";
    // A broken obstacle waits this long, then sinks to kSinkHeight over kSinkDuration and is destroyed.
    static constexpr float kSinkDelay = 1.5f;
    static constexpr float kSinkDuration = 2;
    static constexpr float kSinkHeight = -2;
    // The explosion starts this far above the obstacle.
    static constexpr float kExplodeHeight = 0.5f;

    float life = 1;
    bool canTankHitDestroy = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> explodeEffectPrefab;
    float explodeDestroyDelay = 3;

    // Damage. Ignored once the obstacle is broken.
    void ReduceLife(float value);
    bool IsBroken() const { return life <= 0; }
    engine::GraphUpdateArea* GraphicUpdate() const { return _graphicUpdate.get(); }

    void Awake() override;
    void Start() override;

    template <class A> void Fields(A& a)
    {
        a("life", life);
        a("canTankHitDestroy", canTankHitDestroy);
        a("animator", animator);
        a("explodeEffectPrefab", explodeEffectPrefab);
        a("explodeDestroyDelay", explodeDestroyDelay);
    }

private:
    void Explode();
    engine::Ref<engine::GraphUpdateArea> _graphicUpdate;
};
