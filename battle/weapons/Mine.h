#pragma once
// Mine: the gun of a mine unit. It shoots nothing: it explodes where it stands, hurting every unit
// within hurtRadius (full damage within 1 unit, falling as 1/d, never below 30 %), pushing them away
// and damaging obstacles, and then takes its unit out of play. It goes off when the hero's side
// touches it while the battle plays, when its unit dies after being driven at least once, at once
// for sides other than enemy and map object, and for an enemy mine with a warning zone warningTime
// after its first update (the zone pulses meanwhile). An enemy mine spares its own layer; a map
// object's mine (a barrel) hurts everyone but its own unit. A mine explodes once.
#include "battle/weapons/BaseGun.h"

class Mine : public BaseGun
{
public:
    void UpdateWarningSize(BaseActor* owner) override;
    void OnUpdate(BaseActor* owner) override;
    void OnBaseActorCol(const engine::Collision& collision, BaseActor* owner) override;
    void Fire(BaseActor* owner, bool checkRotate) override;
    void PlayDead() override;
    void CalRadiusHurt(BaseActor* owner);

    bool Exploded() const { return _exploded; }
    // The blast's damage at distance d before the critical draw.
    static float BlastDamage(float attack, float d);

    template <class A> void Fields(A& a) { BaseGun::Fields(a); }

private:
    void StartWarning();
    void KillZoneTweens();
    void PlayExplosion();

    bool _exploded = false;
};
