#pragma once
// Particle2DQrix: a 2D particle effect drawn as a UI graphic (sparkles over the merge board, upgrade
// and rank-up bursts). It builds no mesh of its own: each frame after the updates it advances its
// emitter by the scaled frame time x speedScale, tinted by the graphic's colour, and the canvas
// draws the emitter's quads with the configuration's image.
#include <memory>

#include "core/widgets/visual/Particle2D.h"
#include "core/widgets/visual/Particle2DConfig.h"
#include "engine/assets/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

class Particle2DQrix : public engine::MaskableGraphic
{
public:
    Particle2DQrix();

    // Time factor of the effect.
    float speedScale = 1;
    bool playOnAwake = true;
    // Seconds after the first frame before a play-on-awake effect starts (0: at once).
    float delayPlay = 0;
    // Start a looping effect one particle life ahead.
    bool prewarm = false;
    // Destroy the object once a non-looping effect has finished.
    bool autoRemove = false;
    engine::ParticleSystemSimulationSpace simulationSpace = engine::ParticleSystemSimulationSpace::Local;
    // A Particle Designer description, kept with the effect; configValues is what plays.
    std::shared_ptr<engine::TextAsset> effectConfig;
    Particle2DConfig configValues;
    bool rectTransAutosize = false;
    std::unique_ptr<Particle2D> m_Particle2D;

    // A fresh emitter state from configValues; nothing without a particle image.
    void Init();
    // Emits for the configured duration (endless when looping); nothing without an emitter.
    void Play();
    void Stop(bool clear = false);
    // All particles gone, then Init again.
    void ResetParticle();

    std::shared_ptr<engine::Texture2D> mainTexture() const override;

    template <class A> void Fields(A& a)
    {
        MaskableFields(a);
        a("speedScale", speedScale);
        a("playOnAwake", playOnAwake);
        a("delayPlay", delayPlay);
        a("prewarm", prewarm);
        a("autoRemove", autoRemove);
        a("simulationSpace", simulationSpace);
        a("effectConfig", effectConfig);
        a("configValues", configValues);
        a("rectTransAutosize", rectTransAutosize);
    }

    // Steps.
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
