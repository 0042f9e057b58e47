#pragma once
// SonMotherBomb: a shell that splits. Its splash is the plain one; then, while HasSonBomb, four
// child shells leave the burst point for the points 3.6 out along its facing turned by 0, 90, 180
// and 270 degrees, each with sonBombHurtChange of its damage and radius. The leader's guns set
// HasSonBomb from the split-bomb skill on every shot.
#include "battle/weapons/RocketBomb.h"

class SonMotherBomb : public RocketBomb
{
public:
    static constexpr float kSonDistance = 3.6f;

    engine::Ref<engine::GameObject> sonBombPrefab;
    float sonBombHurtChange = 0.2f;

    bool HasSonBomb() const { return _hasSonBomb; }
    void SetHasSonBomb(bool v) { _hasSonBomb = v; }

    void CalRadiusHurt() override;

    template <class A> void Fields(A& a)
    {
        RocketBomb::Fields(a);
        a("sonBombPrefab", sonBombPrefab);
        a("sonBombHurtChange", sonBombHurtChange);
    }

private:
    bool _hasSonBomb = true;
};
