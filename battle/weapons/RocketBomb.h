#pragma once
// RocketBomb: a shell on a ballistic arc to a ground point or a unit, its apex flyHeight above the
// launch height (a negative flyHeight makes a flat, slower shot). The arc's gravity grows with the
// shot's length and speed; the shell follows the arc smoothly and bursts with its splash when the
// arc's time is up. It meets whatever its arc touches before that (the base contact rule): a lob
// clears a low unit but ends on a tall wall. A ground marker shows where it lands.
#include <memory>

#include "battle/weapons/BaseBullet.h"
#include "core/services/utils/ParabolaPath.h"

class RocketBomb : public BaseBullet
{
public:
    float flyHeight = 2;
    engine::Ref<engine::GameObject> fallPosWarnPrefab;

    // -clamp(length x speed, 19.8, 100): longer or faster shots fall faster.
    static float ArcGravity(float length, float moveSpeed);
    // How fast the arc's clock runs against the game's: high arcs at least half speed, flat ones
    // (negative flyHeight) at least 0.3.
    static float ArcTimeFactor(float moveSpeed, float flyHeight);

    bool RandRotate() const { return _randRotate; }
    void SetRandRotate(bool v) { _randRotate = v; }
    const ParabolaPath* Arc() const { return _parabolaPath.get(); }
    float Gravity() const { return _gravity; }
    const engine::Vector3& Dir() const { return _dir; }
    engine::Transform* Marker() const { return _warning.get(); }

    // At a unit: its centre plus the offset's horizontal part.
    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    // At a ground point. isBesize makes the arc when the shell has none yet (every launcher passes
    // true). The shell is scaled by 0.8 here, so a launcher first gives it its template's scale.
    virtual void Send(const engine::Vector3& endPos, bool isBesize);
    void FixedUpdate() override;
    void OnDisable() override;

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("flyHeight", flyHeight);
        a("fallPosWarnPrefab", fallPosWarnPrefab);
        // A template may make its shells tumble (the hero's grenade).
        a("RandRotate", _randRotate);
    }

protected:
    // Starts the arc from the shell's position to end and turns the shell onto it.
    void StartArc(const engine::Vector3& end);
    void MoveFacing(const engine::Vector3& toward);
    // One step along the arc: its clock advanced by dt x k, the shell drawn toward its point (next,
    // where it goes) and, with face, turned to the point one step ahead; true once the arc's time is up.
    bool ArcStep(float dt, float k, bool face, engine::Vector3& next);
    void Tumble(float dt);
    void ShowMarker(const engine::Vector3& point);
    // Moves the body (the move lands at the next physics step).
    void MoveTo(const engine::Vector3& p);
    // Explosion and splash at the point, then back to the pool.
    void Burst(const engine::Vector3& at);

    // Made on first need and kept by the pooled copy; Init renews it.
    std::unique_ptr<ParabolaPath> _parabolaPath;
    float _gravity = -9.8f;
    engine::Ref<engine::Transform> _warning;
    bool _randRotate = false;
    engine::Vector3 _dir;
};
