#pragma once
// Draws nothing but takes touches over its rectangle: an invisible hit area without an image's cost.
#include "engine/ui/Graphic.h"

class Empty4Raycast : public engine::MaskableGraphic
{
public:
    template <class A> void Fields(A& a) { MaskableFields(a); }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
