#pragma once
// ProductorActor: a building that releases a limited number of units ("goods") on a timer, at its
// spawn points in turn. It counts what it has produced, never what is alive: a unit that dies does
// not free a place. Its own guns are not driven and it never moves. Freezing pauses its timer.
#include <vector>

#include "battle/units/BaseActor.h"
#include "engine/render/ParticleSystem.h"

class ProductorActor : public BaseActor
{
public:
    float firstDelayProduct = 1;
    float productRate = 3;
    engine::Ref<engine::GameObject> goodsPrefab;
    int goodsMaxCount = 5;
    // Empty: the productor's own place.
    std::vector<engine::Ref<engine::Transform>> goodsSpawnPoints;
    engine::Ref<engine::ParticleSystem> spawnParticle;

    int ProducedCount() const { return _currGoodsCount; }
    int NextSpawnIndex() const { return _spawnIdex; }

    void Start() override;
    void OnUpdate() override;
    // Produces one unit now; the copy, or none without goodsPrefab.
    engine::GameObject* ProductGoods();

    template <class A> void Fields(A& a)
    {
        BaseActor::Fields(a);
        a("firstDelayProduct", firstDelayProduct);
        a("productRate", productRate);
        a("goodsPrefab", goodsPrefab);
        a("goodsMaxCount", goodsMaxCount);
        a("goodsSpawnPoints", goodsSpawnPoints);
        a("spawnParticle", spawnParticle);
    }

private:
    int _currGoodsCount = 0;
    float _productTimeTick = 0;
    int _spawnIdex = 0;
    bool _warnedNoGoods = false;
};
