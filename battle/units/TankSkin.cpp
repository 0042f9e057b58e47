/*
 * Swaps the main texture on a tank model's renderers for the one whose path is built from a tank
 * id and level.
 */
#include "battle/units/TankSkin.h"

#include <memory>

#include "core/data/GameData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Texture2D.h"

REGISTER_COMPONENT(TankSkin);

std::string TankSkin::SkinPath(int tankId, int tankLv)
{
    // Tank 3 at level 2 gives "TankSkin/Tank3_2".
    return "TankSkin/Tank" + std::to_string(tankId) + "_" + std::to_string(tankLv);
}

void TankSkin::ChangeSKinByCurrTank()
{
    int tankId = GameData::CurrTank();
    ChangeSkin(tankId, GameData::GetTankUsedLevel(tankId), true);
}

void TankSkin::ChangeSkin(int tankId, int tankLv, bool unloadPrevTexture)
{
    if (_meshRenders.empty())
        return;
    // The first renderer stands for the rest, since the loop below gives the same texture to the
    // whole list.
    std::shared_ptr<engine::Texture2D> prev;
    if (engine::Renderer* first = _meshRenders.front().get())
        prev = first->material()->mainTexture();

    auto texture = engine::Resources::Load<engine::Texture2D>(SkinPath(tankId, tankLv));
    // A failed load is logged but does not stop the change: the loop then hands the empty texture
    // to the materials.
    if (!texture)
        engine::Debug::LogWarning("TankSkin: no texture " + SkinPath(tankId, tankLv));
    for (auto& r : _meshRenders)
        if (engine::Renderer* renderer = r.get())
            renderer->material()->SetMainTexture(texture);

    int curr = GameData::CurrTank();
    if (unloadPrevTexture && prev && prev != texture && curr != tankId &&
        GameData::GetTankUsedLevel(curr) != tankLv)
    {
        // No asset is unloaded by name: drop our hold and let the cache free what nobody holds.
        prev.reset();
        engine::Resources::UnloadUnusedAssets();
    }
}
