#pragma once
// SoldierFactory: a unit that fights with its own guns and produces soldiers for its side on a
// timer, up to maxCount ever (a soldier that dies does not free a place). Each new soldier walks
// straight, without a path, to the next of the factory's stay points. Freezing pauses its timer.
#include <vector>

#include "battle/units/BaseActor.h"

class SoldierFactory : public BaseActor
{
public:
    engine::Ref<engine::GameObject> productorPrefab;
    float productRate = 3;
    int maxCount = 20;
    // Where soldiers appear; unset: one unit ahead of the factory.
    engine::Ref<engine::Transform> spawnPos;
    engine::Ref<PathCollect> stayPathCollect;

    int ProducedCount() const { return _count; }
    int NextStayIndex() const { return _stayIndex; }

    void OnUpdate() override;
    // Produces one soldier now; the copy, or none without productorPrefab.
    engine::GameObject* Product();

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("productorPrefab", productorPrefab);
        a("productRate", productRate);
        a("maxCount", maxCount);
        a("spawnPos", spawnPos);
        a("stayPathCollect", stayPathCollect);
    }

private:
    float _productTimeTick = 0;
    int _stayIndex = 0;
    int _count = 0;
    std::vector<engine::Vector3> _worldPos;
    bool _worldPosFetched = false;
    bool _warnedNoPrefab = false;
};
