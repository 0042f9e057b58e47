/*
 * Simulates particles on the CPU and writes them out as quads. The live particles fill the first
 * m_NumParticles slots of m_Particles; a birth writes the slot after them, and a death swaps the
 * last one in. AdvanceTime ages the living, emits from the owed time in m_FrameTime, and rebuilds
 * the mesh. It and Populate first store the emitter point in ex_ and ey_, which InitParticle and
 * AdvanceParticle read. Init should come before SetParticle2DConfigVO, as it resets the rate.
 */
#include "core/widgets/visual/Particle2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

using namespace engine;

namespace
{
// A new uniform number in -1..1.
float R()
{
    return Random::value() * 2.0f - 1.0f;
}

float Channel(float base, float variance)
{
    // A channel without variance draws no number, as the emitter model does.
    return variance != 0 ? base + variance * R() : base;
}
} // namespace

bool Particle2D::World() const
{
    // Without a transform, World simulation falls back to local behaviour, so the callers can use
    // m_transform freely when this is true.
    return simulationSpace == ParticleSystemSimulationSpace::World && m_transform;
}

Vector2 Particle2D::EmitterPoint() const
{
    if (!World())
        return {emitterX, emitterY};
    Vector3 w = m_transform->TransformPoint(Vector3(emitterX, emitterY, 0));
    return {w.x, w.y};
}

void Particle2D::Init(Transform* transform, bool isPlayOnAwake)
{
    m_transform = transform;
    m_vertices.clear();
    m_uvs.clear();
    m_colors.clear();
    m_indices.clear();
    m_FrameTime = 0;
    emitterX = 0;
    emitterY = 0;
    m_isOver = false;
    if (isPlayOnAwake)
    {
        emissionTime = ENDLESS;
        m_IsPlayed = true;
    }
    emissionRate = 10;
    const Vector3 centre = transform ? transform->position() : Vector3::zero();
    // The bounds are fixed and wide; rebuilding the mesh does not measure them again.
    m_bounds = Bounds(centre, Vector3(10000, 10000, 0.1f));
}

void Particle2D::SetCapacity(int value)
{
    m_Capacity = std::clamp(value, 0, MAX_NUM_PARTICLES);
    m_Particles.resize(static_cast<size_t>(m_Capacity));
    // Live particles are packed at the front, so a smaller capacity cuts them from the end and the
    // count just follows.
    m_NumParticles = std::min(m_NumParticles, m_Capacity);
}

void Particle2D::SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm)
{
    m_particleConfigVO = config;
    emissionTime = config.isLooop ? ENDLESS : config.defaultDuration;
    SetCapacity(config.maxParticles);
    // 100 particles with a lifespan of 2 s give 50 births per second, about enough to replace
    // those that die. A lifespan of 0 keeps the earlier rate.
    if (config.lifespan > 0)
        emissionRate = static_cast<float>(m_Capacity) / config.lifespan;
    // One long step is enough, since the emission loop gives newborns different ages. Variance can
    // push the time below zero, hence the max.
    if (prewarm && config.isLooop)
        AdvanceTime(std::max(0.0f, config.lifespan + config.lifespanVariance * R()));
}

void Particle2D::Play(float duration)
{
    m_IsPlayed = true;
    m_isOver = false;
    if (emissionRate == 0)
        return;
    if (std::isnan(duration))
        emissionTime = m_particleConfigVO.isLooop ? ENDLESS : m_particleConfigVO.defaultDuration;
    else
        emissionTime = duration;
}

void Particle2D::Stop(bool clearParticles)
{
    // Particles still alive go on ageing in AdvanceTime, which calls Complete when the last one is
    // removed.
    emissionTime = 0;
    if (clearParticles)
        Clear();
}

void Particle2D::Clear()
{
    m_NumParticles = 0;
    m_vertices.clear();
    m_uvs.clear();
    m_colors.clear();
    m_indices.clear();
}

void Particle2D::Populate(int count)
{
    const Vector2 e = EmitterPoint();
    ex_ = e.x;
    ey_ = e.y;
    count = std::min(count, m_Capacity - m_NumParticles);
    for (int i = 0; i < count; ++i)
    {
        PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles)];
        InitParticle(p);
        // A particle born without life would show stale values for a frame: it is not kept.
        if (p.totalTime > 0)
        {
            // A zero step leaves a radial particle unaged but puts it on its circle, as
            // InitParticle only sets the point emitter's position.
            AdvanceParticle(p, 0);
            ++m_NumParticles;
        }
    }
    RebuildMesh();
}

void Particle2D::Complete()
{
    // Set before the callback, so a handler that calls Play can clear it again.
    m_isOver = true;
    if (OnComplete)
    {
        auto fn = OnComplete; // the handler may replace or drop it
        fn();
    }
}

void Particle2D::AdvanceTime(float passedTime)
{
    const Vector2 e = EmitterPoint();
    ex_ = e.x;
    ey_ = e.y;

    int index = 0;
    while (index < m_NumParticles)
    {
        PDParticle& p = m_Particles[static_cast<size_t>(index)];
        // Tested before ageing, so a particle that reaches its end in this step is still drawn in
        // its final state and removed in the next.
        if (p.currentTime < p.totalTime)
        {
            AdvanceParticle(p, passedTime);
            ++index;
        }
        else
        {
            // The index stays put after the swap, so the particle moved into this slot gets its
            // own turn.
            if (index != m_NumParticles - 1)
                std::swap(p, m_Particles[static_cast<size_t>(m_NumParticles - 1)]);
            --m_NumParticles;
            if (m_NumParticles == 0 && emissionTime == 0)
                Complete();
        }
    }

    // Emission follows ageing, so newborns are not advanced twice in one step.
    if (emissionTime > 0)
    {
        // An infinite rate would make the interval 0, and the owed time would never shrink.
        if (emissionRate > 0 && std::isfinite(emissionRate))
        {
            const float between = 1.0f / emissionRate;
            // At rate 10, a step of 0.25 s from zero gives births with 0.25, 0.15 and 0.05 s owed,
            // then leaves -0.05. Each newborn is advanced by its owed time, which spreads them out
            // as if born between frames.
            m_FrameTime += passedTime;
            int lifelessInARow = 0;
            while (m_FrameTime > 0)
            {
                // Full, or only lifeless births for a whole capacity: the rest of the owed time
                // could not add a particle, so it is settled at once. This also keeps a tiny
                // interval from spinning when it no longer changes the float.
                if (m_NumParticles >= m_Capacity || lifelessInARow >= std::max(m_Capacity, 1))
                {
                    // Gives the same remainder as the loop would: 0.25 owed at an interval of 0.1
                    // leaves 0.05, stored as -0.05.
                    const float rest = std::fmod(m_FrameTime, between);
                    m_FrameTime = rest > 0 ? rest - between : 0;
                    break;
                }
                PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles)];
                InitParticle(p);
                if (p.totalTime > 0)
                {
                    AdvanceParticle(p, m_FrameTime);
                    ++m_NumParticles;
                    lifelessInARow = 0;
                }
                else
                {
                    ++lifelessInARow;
                }
                m_FrameTime -= between;
            }
        }
        // ENDLESS is compared by equality, so it is not counted down.
        if (emissionTime != ENDLESS)
            emissionTime = std::max(0.0f, emissionTime - passedTime);
        // Covers emission that runs out with nothing alive. Being inside the emission branch, it
        // does not fire again on later idle steps.
        if (m_NumParticles == 0 && emissionTime == 0)
            Complete();
    }

    RebuildMesh();
}

void Particle2D::InitParticle(PDParticle& p)
{
    const Particle2DConfig& c = m_particleConfigVO;
    const float life = c.lifespan + c.lifespanVariance * R();
    p.currentTime = 0;
    p.totalTime = std::max(0.0f, life);
    // The rates below divide by life. The other fields keep old values here, so callers must check
    // totalTime before keeping the particle.
    if (life <= 0)
        return;

    p.x = ex_ + c.emitterXVariance * R();
    p.y = ey_ + c.emitterYVariance * R();
    p.startX = ex_;
    p.startY = ey_;

    const float angle = c.emitAngle + c.emitAngleVariance * R();
    const float speed = c.speed + c.speedVariance * R();
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);

    p.emitRadius = c.maxRadius + c.maxRadiusVariance * R();
    // Change per second: a radius going from 100 to 20 over 2 s gives -40. The rotation rate below
    // is already per second, so it is not divided.
    p.emitRadiusDelta = (c.minRadius + c.minRadiusVariance * R() - p.emitRadius) / life;
    p.emitRotation = c.emitAngle + c.emitAngleVariance * R();
    p.emitRotationDelta = c.rotatePerSecond + c.rotatePerSecondVariance * R();
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * R();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * R();

    const float s0 = std::max(0.1f, c.startSize + c.startSizeVariance * R());
    const float s1 = std::max(0.1f, c.endSize + c.endSizeVariance * R());
    if (c.sprite || c.texture)
    {
        const float w = c.ImageWidth();
        // Size is stored relative to the image width: size 32 on a 64 wide image gives 0.5.
        // RebuildMesh applies the scale to width and height alike, which keeps the proportions.
        p.scale = s0 / w;
        p.scaleDelta = (s1 - s0) / life / w;
    }
    else
    {
        p.scale = 1;
        p.scaleDelta = 0;
    }

    Color start(Channel(c.startColor.r, c.startColorVariance.r), Channel(c.startColor.g, c.startColorVariance.g),
                Channel(c.startColor.b, c.startColorVariance.b), Channel(c.startColor.a, c.startColorVariance.a));
    Color end(Channel(c.endColor.r, c.endColorVariance.r), Channel(c.endColor.g, c.endColorVariance.g),
              Channel(c.endColor.b, c.endColorVariance.b), Channel(c.endColor.a, c.endColorVariance.a));
    p.colorArgb = start;
    p.color = start;
    p.colorArgbDelta = Color((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                             (end.a - start.a) / life);

    p.rotation = c.startRotation + c.startRotationVariance * R();
    p.rotationDelta =
        c.enableEndRotation ? (c.endRotation + c.endRotationVariance * R() - p.rotation) / life : 0.0f;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime)
{
    // Age stops exactly at totalTime, so radius, scale and colour arrive at their end values
    // without overshooting.
    const float t = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += t;

    if (m_particleConfigVO.emitterType == EmitterType::RADIAL)
    {
        p.emitRotation += p.emitRotationDelta * t;
        p.emitRadius += p.emitRadiusDelta * t;
        // Computed afresh from the current emitter point, so radial particles follow a moving
        // emitter, unlike the others, which carry their own position.
        p.x = ex_ - std::cos(p.emitRotation) * p.emitRadius;
        p.y = ey_ - std::sin(p.emitRotation) * p.emitRadius;
    }
    else
    {
        const float dx = p.x - p.startX, dy = p.y - p.startY;
        // The floor avoids dividing by zero at the start point, where the direction then comes out
        // as (0, 0).
        const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        const float rx = dx / d, ry = dy / d;
        const Particle2DConfig& c = m_particleConfigVO;
        // Radial pull acts along (rx, ry) and tangential along (-ry, rx), a quarter turn from it.
        // Velocity changes before position, so the path depends somewhat on the step length.
        p.velocityX += t * (p.radialAcceleration * rx + c.gravityX - p.tangentialAcceleration * ry);
        p.velocityY += t * (p.tangentialAcceleration * rx + p.radialAcceleration * ry + c.gravityY);
        p.x += t * p.velocityX;
        p.y += t * p.velocityY;
    }

    p.scale += p.scaleDelta * t;
    p.rotation += p.rotationDelta * t;
    p.colorArgb = Color(p.colorArgb.r + p.colorArgbDelta.r * t, p.colorArgb.g + p.colorArgbDelta.g * t,
                        p.colorArgb.b + p.colorArgbDelta.b * t, p.colorArgb.a + p.colorArgbDelta.a * t);
    p.color = p.colorArgb;
}

void Particle2D::RebuildMesh()
{
    const size_t n = static_cast<size_t>(m_NumParticles);
    m_vertices.resize(n * 4);
    m_uvs.resize(n * 4);
    m_colors.resize(n * 4);
    m_indices.resize(n * 6);

    const Particle2DConfig& c = m_particleConfigVO;
    const float w = c.ImageWidth(), h = c.ImageHeight();
    const Rect uv = c.ImageUV();
    // The corner order must match sx and sy below, or the image would appear turned or flipped.
    const Vector2 uvCorner[4] = {{uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()},
                                 {uv.xMin(), uv.yMin()}};
    const float sx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, sy[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    const bool world = World();
    Matrix4x4 toLocal;
    if (world)
        toLocal = m_transform->worldToLocalMatrix();

    for (size_t i = 0; i < n; ++i)
    {
        const PDParticle& p = m_Particles[i];
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        const float hw = w * p.scale, hh = h * p.scale;
        Color col = p.color * color;
        // Life colours are read at the used share of life: 0.5 s of 2 s reads the gradient at
        // 0.25.
        if (c.enableLifeColor)
            col = col * c.lifeColors.Evaluate(p.totalTime > 0 ? p.currentTime / p.totalTime : 1.0f);
        const Color32 col32(col);
        for (int k = 0; k < 4; ++k)
        {
            const float dx = sx[k] * hw, dy = sy[k] * hh;
            // Turns the corner about the particle's centre first, then moves it to the particle's
            // position.
            Vector3 v(p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs, 0);
            if (world)
                v = toLocal.MultiplyPoint3x4(v);
            m_vertices[i * 4 + static_cast<size_t>(k)] = v;
            m_uvs[i * 4 + static_cast<size_t>(k)] = uvCorner[k];
            m_colors[i * 4 + static_cast<size_t>(k)] = col32;
        }
        // Particle 2 owns vertices 8 to 11, so its indices are 8, 9, 10, 10, 11, 8.
        const uint32_t b = static_cast<uint32_t>(i * 4);
        const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        std::copy(quad, quad + 6, m_indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
}

void Particle2D::Release()
{
    // With the transform gone World() is false, so a later step would treat the emitter as local.
    m_transform.Reset();
    material.reset();
    OnComplete = nullptr;
    m_particleConfigVO.sprite.reset();
    m_particleConfigVO.texture.reset();
}
