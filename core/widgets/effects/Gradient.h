#pragma once
// Vertex colours from a two-colour gradient over the graphic's mesh: bottom to top, or left to right
// (topColor on the left). The colour replaces the vertex colour, alpha included.
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

class Gradient : public engine::BaseMeshEffect
{
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
    bool isTopToBottom = true;

    // Stores both; shows at the next rebuild (no rebuild is asked for).
    void SetColors(engine::Color32 top, engine::Color32 bottom);
    void SetColors(const engine::Color& top, const engine::Color& bottom);

    // A mesh whose vertices share one y (or x) takes topColor everywhere.
    void ModifyMesh(engine::VertexHelper& vh) override;

    // Channels spelled out: 8-bit colours have no file form of their own.
    template <class A> void Fields(A& a)
    {
        a("topColorR", topColor.r);
        a("topColorG", topColor.g);
        a("topColorB", topColor.b);
        a("topColorA", topColor.a);
        a("bottomColorR", bottomColor.r);
        a("bottomColorG", bottomColor.g);
        a("bottomColorB", bottomColor.b);
        a("bottomColorA", bottomColor.a);
        a("isTopToBottom", isTopToBottom);
    }
};
