#pragma once
// Particle2D: the emitter behind the 2D particle effects. It owns its particles and a quad mesh
// (one quad per live particle) that a UI graphic (Particle2DQrix) or a scene renderer
// (Particle2DSystem) draws. Time only moves through AdvanceTime, so the owner decides the clock.
//
// Local simulation space: particles live in the transform's space around (emitterX, emitterY).
// World space: the emitter sits at the transform's world point of (emitterX, emitterY), particles
// stay where they were born in the world, and the mesh is converted back into the transform's space.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/widgets/visual/Particle2DConfig.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

class Particle2D
{
public:
    using EmitterType = Particle2DEmitterType;
    static constexpr int MAX_NUM_PARTICLES = 16383;
    // Emission time that never runs out.
    static constexpr float ENDLESS = std::numeric_limits<float>::max();

    struct ParticleVO
    {
        float x = 0, y = 0;
        float scale = 1;
        float rotation = 0;
        engine::Color color = engine::Color::white();
        float currentTime = 0;
        float totalTime = 1;
    };
    struct PDParticle : ParticleVO
    {
        engine::Color colorArgb;
        engine::Color colorArgbDelta{0, 0, 0, 0};
        float startX = 0, startY = 0;
        float velocityX = 0, velocityY = 0;
        float radialAcceleration = 0;
        float tangentialAcceleration = 0;
        float emitRadius = 0, emitRadiusDelta = 0;
        float emitRotation = 0, emitRotationDelta = 0;
        float rotationDelta = 0;
        float scaleDelta = 0;
    };

    // Particles per second (capacity / lifespan once a configuration is set).
    float emissionRate = 10;
    // Seconds of emission left; ENDLESS emits for ever.
    float emissionTime = 0;
    float emitterX = 0, emitterY = 0;
    // Multiplies every particle's colour.
    engine::Color color = engine::Color::white();
    std::shared_ptr<engine::Material> material;
    engine::ParticleSystemSimulationSpace simulationSpace = engine::ParticleSystemSimulationSpace::Local;
    engine::Bounds m_bounds;
    // Raised when the last particle is gone and no emission time is left.
    std::function<void()> OnComplete;

    // Fresh state: empty mesh, no owed time, emitter at (0, 0), rate 10. isPlayOnAwake starts
    // endless emission at once.
    void Init(engine::Transform* transform, bool isPlayOnAwake);
    // Takes the configuration: emission time (endless when looping, else its duration), capacity
    // and rate. prewarm on a looping effect runs one particle life ahead at once.
    void SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm);
    const Particle2DConfig& config() const { return m_particleConfigVO; }

    // Starts emitting for duration seconds; without one (NaN), endless when the configuration
    // loops, else its default duration. An emitter whose rate is 0 only counts as played.
    void Play(float duration = std::numeric_limits<float>::quiet_NaN());
    // No more emission; clearParticles also removes the live ones.
    void Stop(bool clearParticles = false);
    // Removes every particle and empties the mesh.
    void Clear();
    // Adds up to count particles at once (not beyond the capacity).
    void Populate(int count);
    // One step: ages and moves the particles, emits new ones, rebuilds the mesh.
    void AdvanceTime(float passedTime);

    bool isEmitting() const { return emissionTime > 0 && emissionRate > 0; }
    int numParticles() const { return m_NumParticles; }
    int capacity() const { return m_Capacity; }
    // Clamped to 0..MAX_NUM_PARTICLES; live particles above it are dropped.
    void SetCapacity(int value);
    bool isOver() const { return m_isOver; }
    bool isPlayed() const { return m_IsPlayed; }
    engine::Transform* transform() const { return m_transform.get(); }
    const PDParticle& particle(int index) const { return m_Particles[static_cast<size_t>(index)]; }

    // The mesh of the last AdvanceTime, in the transform's space: four vertices a particle
    // (top-left, top-right, bottom-right, bottom-left) and triangles (0, 1, 2), (2, 3, 0).
    const std::vector<engine::Vector3>& vertices() const { return m_vertices; }
    const std::vector<engine::Vector2>& uvs() const { return m_uvs; }
    const std::vector<engine::Color32>& colors() const { return m_colors; }
    const std::vector<uint32_t>& indices() const { return m_indices; }

    // Drops the transform, material, callback and image references.
    void Release();

private:
    void InitParticle(PDParticle& p);
    void AdvanceParticle(PDParticle& p, float passedTime);
    void Complete();
    void RebuildMesh();
    // Where the emitter is in the particles' space.
    engine::Vector2 EmitterPoint() const;
    bool World() const;

    std::vector<PDParticle> m_Particles;
    int m_NumParticles = 0;
    int m_Capacity = 0;
    float m_FrameTime = 0;
    Particle2DConfig m_particleConfigVO;
    engine::Ref<engine::Transform> m_transform;
    bool m_isOver = false;
    bool m_IsPlayed = false;
    // Emitter point of the current step.
    float ex_ = 0, ey_ = 0;

    std::vector<engine::Vector3> m_vertices;
    std::vector<engine::Vector2> m_uvs;
    std::vector<engine::Color32> m_colors;
    std::vector<uint32_t> m_indices;
};
