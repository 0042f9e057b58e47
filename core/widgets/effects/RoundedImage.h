#pragma once
// A rectangle with rounded corners, drawn as a fan around its centre: CornerVertexCount rim points
// per corner (at least 2), radius RoundEdges x 100 units, each corner switchable to a sharp one.
// The radius is held to half the shorter side so the corners never cross.
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Graphic.h"

namespace engine
{
class Texture2D;
}

class RoundedImage : public engine::MaskableGraphic
{
public:
    float RoundEdges = 0.25f;
    bool enableLeftTop = true;
    bool enableRightTop = true;
    bool enableLeftBottom = true;
    bool enableRightBottom = true;
    int CornerVertexCount = 8;
    bool CreateUV = true;

    const std::shared_ptr<engine::Texture2D>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<engine::Texture2D> t);
    // The set texture, else the material's "_MainTex".
    std::shared_ptr<engine::Texture2D> mainTexture() const override;

    // The arrays of the last build (vertex 0 the centre, then the rim clockwise from the left edge).
    const std::vector<engine::Vector3>& vertices() const { return m_Vertices; }
    const std::vector<engine::Color32>& colors() const { return m_Colors; }
    const std::vector<engine::Vector2>& uv() const { return m_UV; }
    const std::vector<int>& triangles() const { return m_Triangles; }
    // The radius used by the last build.
    float radius() const { return radius_; }

    template <class A> void Fields(A& a)
    {
        MaskableFields(a);
        a("m_Texture", m_Texture);
        a("RoundEdges", RoundEdges);
        a("enableLeftTop", enableLeftTop);
        a("enableRightTop", enableRightTop);
        a("enableLeftBottom", enableLeftBottom);
        a("enableRightBottom", enableRightBottom);
        a("CornerVertexCount", CornerVertexCount);
        a("CreateUV", CreateUV);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void BuildArrays();

    std::shared_ptr<engine::Texture2D> m_Texture;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<engine::Color32> m_Colors;
    std::vector<engine::Vector2> m_UV;
    std::vector<int> m_Triangles;
    float radius_ = 0;
};
