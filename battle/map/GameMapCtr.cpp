#include "battle/map/GameMapCtr.h"

#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(GameMapCtr);

using namespace engine;

void GameMapCtr::Awake()
{
    for (auto& node : nextEnemyNode)
        if (GameObject* group = node.get())
            group->SetActive(false);
}

bool GameMapCtr::ShowNextEnemies()
{
    int count = static_cast<int>(nextEnemyNode.size());
    // Stays at the end once passed, so later calls keep answering false.
    if (_index < count)
        ++_index;
    if (_index >= count)
        return false;
    GameObject* group = nextEnemyNode[_index].get();
    TankGameManager* m = TankGameManager::Instance();
    if (group)
    {
        group->SetActive(true);
        Tank* hero = m ? m->leader.get() : nullptr;
        if (hero)
        {
            Vector3 at = hero->transform()->position();
            for (BaseActor* unit : group->GetComponentsInChildren<BaseActor>(true))
                if (Vector3::Distance(unit->transform()->position(), at) < kClearRadius)
                {
                    // Off at once: the manager collects the wave from the active objects this frame.
                    unit->gameObject()->SetActive(false);
                    Destroy(unit->gameObject());
                }
        }
    }
    if (m)
        m->ScanGrid();
    return true;
}
