#pragma once
// GameMapCtr: the map controller on a level layout's root. The units placed directly in the
// layout are the first wave; nextEnemyNode holds the later ones in order, each a parent object of
// units, hidden from the layout's creation until the battle manager's win test asks for the next.
// It also marks a boss level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class GameMapCtr : public engine::Behaviour
{
public:
    // A unit of a new wave this close to the hero is removed instead of starting inside it.
    static constexpr float kClearRadius = 0.5f;

    bool isBossLevel = false;
    std::vector<engine::Ref<engine::GameObject>> nextEnemyNode;

    // Shows the next wave (and has the manager rescan the path grid); false once none is left.
    bool ShowNextEnemies();
    // The last wave shown, -1 before the first call.
    int Index() const { return _index; }

    void Awake() override;

    template <class A> void Fields(A& a)
    {
        a("isBossLevel", isBossLevel);
        a("nextEnemyNode", nextEnemyNode);
    }

private:
    int _index = -1;
};
