/*
 * Recomputes the clip rectangle from the transform in Start and every LateUpdate and writes it to
 * each non-null material, so a moved or rescaled mask is followed.
 */
#include "core/widgets/effects/UIMask.h"

#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

REGISTER_COMPONENT(UIMask);

using namespace engine;

void UIMask::Start()
{
    Apply();
}

void UIMask::LateUpdate()
{
    Apply();
}

void UIMask::Apply()
{
    if (maskMaterials.empty())
        return;
    const Vector3 pos = transform()->position();
    const Vector3 scale = transform()->lossyScale();
    // With maskSize.x 10, scale 2 and position 100, x becomes 120.
    m_rect = Vector4(maskSize.x * scale.x + pos.x, maskSize.y * scale.y + pos.y, maskSize.width * scale.x,
                     maskSize.height * scale.y);
    for (auto& m : maskMaterials)
        if (m)
            m->SetVector("_UIClipRect", m_rect);
}
