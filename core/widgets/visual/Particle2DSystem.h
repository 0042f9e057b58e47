#pragma once
// Particle2DSystem: a 2D particle effect drawn in the scene, as a renderer of its own. The emitter's
// quads lie in the object's x/y plane (units = the object's local units) and are drawn with the
// renderer's material ("Sprite" when none) and the configuration's image, sorted among the
// transparent renderers by m_SortingLayerName and m_SortingOrder.
#include <memory>
#include <string>

#include "core/widgets/visual/Particle2D.h"
#include "core/widgets/visual/Particle2DConfig.h"
#include "engine/assets/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

class Particle2DSystem : public engine::Renderer
{
public:
    float speedScale = 1;
    bool playOnAwake = true;
    float delayPlay = 0;
    bool prewarm = false;
    bool autoRemove = false;
    engine::ParticleSystemSimulationSpace simulationSpace = engine::ParticleSystemSimulationSpace::Local;
    std::shared_ptr<engine::TextAsset> effectConfig;
    Particle2DConfig configValues;
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    std::unique_ptr<Particle2D> m_Particle2D;

    // As Particle2DQrix: a fresh emitter state; nothing without a particle image.
    void Init();
    void Play();
    void Stop(bool clear = false);
    void ResetParticle();

    void CollectDraws(const engine::RenderView& view, engine::DrawList& out) override;

    template <class A> void Fields(A& a)
    {
        RendererFields(a);
        a("speedScale", speedScale);
        a("playOnAwake", playOnAwake);
        a("delayPlay", delayPlay);
        a("prewarm", prewarm);
        a("autoRemove", autoRemove);
        a("simulationSpace", simulationSpace);
        a("effectConfig", effectConfig);
        a("configValues", configValues);
        a("m_SortingLayerName", m_SortingLayerName);
        a("m_SortingOrder", m_SortingOrder);
    }

    // Steps.
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    const std::shared_ptr<engine::Material>& DefaultMaterial() const override;
};
