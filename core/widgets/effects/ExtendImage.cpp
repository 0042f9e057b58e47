/*
 * Lets the base image build its mesh, then shrinks the vertices towards the local origin, which is
 * the pivot. Only the mesh changes; the rectangle keeps its size.
 */
#include "core/widgets/effects/ExtendImage.h"

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(ExtendImage);

using namespace engine;

void ExtendImage::SetExtend(const Vector2& v)
{
    if (v == m_Extend)
        return;
    m_Extend = v;
    SetVerticesDirty();
}

void ExtendImage::OnPopulateMesh(VertexHelper& vh)
{
    Image::OnPopulateMesh(vh);
    const Rect r = builtRect();
    // An empty rectangle would divide by zero, and an extend larger than the rectangle would
    // mirror the picture.
    if (r.width <= 0 || r.height <= 0 || m_Extend.x > r.width || m_Extend.y > r.height)
        return;
    // A width of 100 with an extend of 20 gives a factor of 0.8.
    const float sx = (r.width - m_Extend.x) / r.width, sy = (r.height - m_Extend.y) / r.height;
    for (UIVertex& v : vh.vertices())
    {
        v.position.x *= sx;
        v.position.y *= sy;
    }
}

void ExtendImage::SetNativeSize()
{
    RectTransform* rt = rectTransform();
    const float ppu = pixelsPerUnit();
    if (!sprite() || !rt || ppu <= 0)
        return;
    // With both anchors equal, the size delta is the size itself rather than a difference from the
    // parent's.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(
        Vector2(sprite()->rect().width / ppu + m_Extend.x, sprite()->rect().height / ppu + m_Extend.y));
    SetAllDirty();
}
