#pragma once
// Laser: the beam of a laser gun. Not pooled: each laser gun owns one beam object kept under its
// muzzle, places and turns it before every shot and calls Send. The beam is a world-space line from
// the muzzle that grows at 50 u/s to MaxDistance (drawn at full length at once when continuous), casts
// its ray every physics step and hurts what it meets every CheckHurtRate seconds. The leader's beam
// gets a third point: a second beam refracted from the struck unit to its nearest neighbour.
// A continuous beam (OnceTime <= 0) is never hidden by its own timer; its gun ends it with End.
#include "battle/weapons/BaseBullet.h"
#include "engine/render/LineRenderer.h"

class Laser : public BaseBullet
{
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    float lineWidth = 0.4f;
    engine::Ref<engine::ParticleSystem> hitParticle;

    // Seconds one shot lasts; 0 or less = continuous.
    float OnceTime = 0.3f;
    float CheckHurtRate = 0.25f;
    // The piercing skill: the ray leaves out the layer "Obs".
    bool IsThrough = false;

    void Awake() override;
    void Send(BaseActor* fightTarget, const engine::Vector3& offset) override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Ends a timed shot; a continuous beam stays (only its sparks stop).
    void Hide();
    // The gun stops or dies: the beam ends whatever its OnceTime.
    void End();
    bool IsHerosLaser() const;
    void Refract(BaseActor* excludeActor);

    bool Shown() const;
    bool CheckingHurt() const { return _checkHurt; }
    float SendDistance() const { return _sendDistance; }
    uint32_t LayerMaskBits() const { return _layerMask; }
    engine::ParticleSystem* HitParticle2() const { return _hitParticle2.get(); }

    template <class A> void Fields(A& a)
    {
        BaseBullet::Fields(a);
        a("lineRenderer", lineRenderer);
        a("lineWidth", lineWidth);
        a("hitParticle", hitParticle);
        a("OnceTime", OnceTime);
        a("CheckHurtRate", CheckHurtRate);
        a("IsThrough", IsThrough);
    }

private:
    void ShowLine(bool show);
    // The line off, no more hurting, the owning gun's muzzle flash stopped.
    void StopBeam();
    void SetEnds(const engine::Vector3& end);
    void Hurt(BaseActor* unit, float damage);

    engine::Ref<engine::ParticleSystem> _hitParticle2;
    bool _checkHurt = false;
    float _sendDistance = 0;
    float _checkHurtTick = 0;
    uint32_t _layerMask = 0xFFFFFFFFu;
};
