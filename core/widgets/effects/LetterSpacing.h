#pragma once
// Extra space between the letters of a text, in hundredths of the font size per letter. Each line
// stays where its alignment puts it (left, centre or right), and the text reports the wider
// preferred width to the layout.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

class LetterSpacing : public engine::BaseMeshEffect, public engine::ILayoutElement
{
public:
    float spacing() const { return m_spacing; }
    // A different value rebuilds the text's vertices and its layout.
    void SetSpacing(float value);

    void ModifyMesh(engine::VertexHelper& vh) override;

    // Layout: the text's own values, the preferred width widened by the spacing.
    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override;
    int layoutPriority() const override;

    template <class A> void Fields(A& a) { a("m_spacing", m_spacing); }

private:
    engine::Text* text() const;
    // spacing x font size / 100, in units.
    float Offset(const engine::Text& t) const;

    float m_spacing = 0;
};
