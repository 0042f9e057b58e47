#pragma once
// An image drawn smaller than its rectangle by `extend` units (about the pivot): the rectangle
// takes touches over a margin around the picture.
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"

class ExtendImage : public engine::Image
{
public:
    const engine::Vector2& extend() const { return m_Extend; }
    void SetExtend(const engine::Vector2& v);

    // The sprite's size plus extend.
    void SetNativeSize() override;

    template <class A> void Fields(A& a)
    {
        Image::Fields(a);
        a("m_Extend", m_Extend);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 m_Extend;
};
