/*
 * Runs a particle emitter inside the UI. Start fills in a missing image and calls Init, which
 * creates the emitter once and hands it the settings. LateUpdate then advances it while it is
 * playing and marks the vertices dirty, and OnPopulateMesh copies the emitter's current arrays
 * into the canvas mesh. Without an image no emitter is created, so the other methods test
 * m_Particle2D before using it.
 */
#include "core/widgets/visual/Particle2DQrix.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

using namespace engine;

REGISTER_COMPONENT(Particle2DQrix);

Particle2DQrix::Particle2DQrix()
{
    // Sparkles lie over buttons: they must never swallow a touch.
    raycastTarget_ = false;
}

void Particle2DQrix::Start()
{
    raycastTarget_ = false;
    // The material's texture stands in for a missing image. This must come before Init, which
    // returns early when there is none.
    if (!configValues.ImageTexture() && material_ && material_->mainTexture())
        configValues.texture = material_->mainTexture();
    Init();
    if (playOnAwake && delayPlay > 0)
        Invoke("Play", [this] { Play(); }, delayPlay);
}

void Particle2DQrix::Init()
{
    if (!configValues.ImageTexture())
        return;
    if (!m_Particle2D)
        m_Particle2D = std::make_unique<Particle2D>();
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = material_;
    // Starts at once only without a delay; with one, the Invoke in Start calls Play later, so the
    // effect is not started twice.
    m_Particle2D->Init(transform(), playOnAwake && delayPlay <= 0);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);
    SetVerticesDirty();
}

void Particle2DQrix::Play()
{
    if (!m_Particle2D)
        return;
    const Particle2DConfig& c = m_Particle2D->config();
    m_Particle2D->Play(c.isLooop ? Particle2D::ENDLESS : c.defaultDuration);
}

void Particle2DQrix::Stop(bool clear)
{
    if (!m_Particle2D)
        return;
    m_Particle2D->Stop(clear);
    SetVerticesDirty();
}

void Particle2DQrix::ResetParticle()
{
    // An existing emitter is emptied and reused, since Init creates one only when there is none.
    if (m_Particle2D)
    {
        m_Particle2D->emissionTime = 0;
        m_Particle2D->Clear();
    }
    Init();
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> Particle2DQrix::mainTexture() const
{
    return configValues.ImageTexture();
}

void Particle2DQrix::LateUpdate()
{
    if (!m_Particle2D || !m_Particle2D->isPlayed())
        return;
    m_Particle2D->color = color_;
    m_Particle2D->AdvanceTime(Time::deltaTime() * speedScale);
    SetVerticesDirty();
    // A looping effect is kept even with autoRemove set.
    if (autoRemove && !m_Particle2D->config().isLooop && m_Particle2D->isOver())
        Destroy(gameObject());
}

void Particle2DQrix::OnPopulateMesh(VertexHelper& vh)
{
    // Cleared before the early return, so a finished effect leaves an empty mesh instead of its
    // last quads.
    vh.Clear();
    if (!m_Particle2D || m_Particle2D->isOver())
        return;
    const auto& v = m_Particle2D->vertices();
    const auto& uv = m_Particle2D->uvs();
    const auto& col = m_Particle2D->colors();
    for (size_t i = 0; i < v.size(); ++i)
        vh.AddVert(v[i], col[i], uv[i]);
    const auto& idx = m_Particle2D->indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        vh.AddTriangle(static_cast<int>(idx[i]), static_cast<int>(idx[i + 1]), static_cast<int>(idx[i + 2]));
}

void Particle2DQrix::OnDestroy()
{
    if (m_Particle2D)
        m_Particle2D->Release();
}
