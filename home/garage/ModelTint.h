#pragma once
// ModelTint: the colour of a show model built from plain primitives (drones): each listed renderer
// gets its own material copy tinted with color as the model wakes. Models with a skin texture
// (tanks, TankSkin) do not need it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

class ModelTint : public engine::Behaviour
{
public:
    engine::Color color = engine::Color::white();
    std::vector<engine::Ref<engine::Renderer>> renderers;

    template <class A> void Fields(A& a)
    {
        a("color", color);
        a("renderers", renderers);
    }

protected:
    void Awake() override;
};
