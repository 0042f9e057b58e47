#pragma once
// Fake bold for the spans of a text between "<b>" and "</b>": each span's glyphs are drawn again,
// shifted sideways in effectColor, so a font without a bold face still reads thick.
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class BoldTextEffect : public engine::BaseMeshEffect
{
public:
    int Strength = 5;
    // Spans treated, by their order in the text from 0: startBIndex <= i < endBIndex.
    int startBIndex = 0;
    int endBIndex = 999;
    engine::Color effectColor = engine::Color::white();

    engine::Text* TextComp();
    void ModifyMesh(engine::VertexHelper& vh) override;

    // Code point indices of the tags found at the last rebuild.
    const std::vector<int>& begin() const { return begin_; }
    const std::vector<int>& end() const { return end_; }

    template <class A> void Fields(A& a)
    {
        a("Strength", Strength);
        a("startBIndex", startBIndex);
        a("endBIndex", endBIndex);
        a("effectColor", effectColor);
    }

private:
    engine::Ref<engine::Text> m_Text;
    std::vector<int> begin_, end_;
};
