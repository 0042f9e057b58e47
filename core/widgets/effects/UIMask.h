#pragma once
// Feeds a world-space clip rectangle to materials ("_UIClipRect": x, y, width, height) at the first
// frame and after every frame, so particles and meshes in a scroll area clip with it. maskSize is in
// the object's local units, scaled and moved by its world scale and position.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"

namespace engine
{
class Material;
}

class UIMask : public engine::Behaviour
{
public:
    engine::Rect maskSize;
    std::vector<std::shared_ptr<engine::Material>> maskMaterials;

    void Start() override;
    void LateUpdate() override;

    const engine::Vector4& rect() const { return m_rect; }

    template <class A> void Fields(A& a)
    {
        a("maskSizeX", maskSize.x);
        a("maskSizeY", maskSize.y);
        a("maskSizeWidth", maskSize.width);
        a("maskSizeHeight", maskSize.height);
        a("maskMaterials", maskMaterials);
    }

private:
    void Apply();

    engine::Vector4 m_rect;
};
