#pragma once
// Grass: a patch of tall grass. While colliders stand in its trigger it writes the position of each
// into "_PlayerPos" of its renderer's own material (the lit shader leans the blades near that
// point away from it); when one leaves, the vector goes back to (0, 0, 0, 0), which the shader
// reads as nothing standing in the grass.
#include "engine/core/Component.h"
#include "engine/math/Vector4.h"
#include "engine/render/MeshRenderer.h"

class Grass : public engine::Behaviour
{
public:
    static constexpr const char* kPlayerPos = "_PlayerPos";

    engine::Ref<engine::MeshRenderer> _r;

    const engine::Vector4& Pos() const { return _pos; }

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    template <class A> void Fields(A& a) { a("_r", _r); }

private:
    void Apply();
    engine::Vector4 _pos;
};
