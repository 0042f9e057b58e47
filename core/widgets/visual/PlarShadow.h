#pragma once
// PlarShadow: feeds the planar-shadow values of a model's lit materials (battle units, destructible
// obstacles): the ground plane y = 0, the projection direction (the battle's light while one is set),
// the fade and the lift above the ground. The shadow itself is drawn by the renderer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/render/Renderer.h"

class PlarShadow : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::Renderer>> _mRendererList;
    // Lift of the shadow above the ground; at least 0.01 so it never fights the ground's depth.
    float _shadowOffsetY = 0.01f;
    // Set the values once at the first frame (a model that does not move); off: every frame.
    bool executeOnce = true;

    // The battle's directional light, set by the battle while it runs; its forward is the
    // projection direction. None (or gone): kDefaultProjDir.
    static void SetBattleLight(engine::Transform* light) { battleLight_ = light; }
    static engine::Transform* battleLight() { return battleLight_.get(); }
    static constexpr engine::Vector4 kDefaultProjDir{0.3f, -0.8f, -0.4f, 1};

    // Writes the shadow values into every listed renderer's own material now.
    void SetShaderValues();
    // No shadow for this model from now on.
    void NoShadow();

    template <class A> void Fields(A& a)
    {
        a("_mRendererList", _mRendererList);
        a("_shadowOffsetY", _shadowOffsetY);
        a("executeOnce", executeOnce);
    }

    // Steps.
    void Start() override;
    void LateUpdate() override;

private:
    static inline engine::Ref<engine::Transform> battleLight_;
};
