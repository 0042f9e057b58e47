#pragma once
// TankSkin: paints a tank model with the texture of a tank type at a merge level. The same model
// serves every level of a stage, so the level's look comes from the texture alone.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

class TankSkin : public engine::Behaviour
{
public:
    // The renderers whose material shows the tank texture.
    std::vector<engine::Ref<engine::Renderer>> _meshRenders;

    // "TankSkin/Tank" + id + "_" + level.
    static std::string SkinPath(int tankId, int tankLv);

    // The tank taken into battle at its used level; the texture it replaces may be released.
    void ChangeSKinByCurrTank();
    // Nothing without renderers. With unloadPrevTexture the replaced texture is released unless it
    // is the current tank's (its used level), which other models keep showing.
    void ChangeSkin(int tankId, int tankLv, bool unloadPrevTexture);

    template <class A> void Fields(A& a) { a("_meshRenders", _meshRenders); }
};
