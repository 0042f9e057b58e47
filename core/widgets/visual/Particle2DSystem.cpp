/*
 * Draws a particle emitter as scene geometry. Start settles the image and calls Init, which
 * creates the emitter once and passes it the material, sorting and configuration. LateUpdate moves
 * the simulation on by scaled frame time, and CollectDraws turns the emitter's current vertices
 * into one draw item for the view it is given. All of them do nothing while no emitter exists.
 */
#include "core/widgets/visual/Particle2DSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

using namespace engine;

REGISTER_COMPONENT(Particle2DSystem);

const std::shared_ptr<Material>& Particle2DSystem::DefaultMaterial() const
{
    // Built on the first call and then shared by every instance, so a change to this material
    // shows on all effects that fall back to it.
    static const std::shared_ptr<Material> m = std::make_shared<Material>("Sprite");
    return m;
}

void Particle2DSystem::Start()
{
    const auto& shared = sharedMaterial();
    // Stores the material's texture in configValues itself, so later Init and ResetParticle calls
    // find an image too.
    if (!configValues.ImageTexture() && shared && shared->mainTexture())
        configValues.texture = shared->mainTexture();
    Init();
    if (playOnAwake && delayPlay > 0)
        Invoke("Play", [this] { Play(); }, delayPlay);
}

void Particle2DSystem::Init()
{
    if (!configValues.ImageTexture())
        return;
    if (!m_Particle2D)
        m_Particle2D = std::make_unique<Particle2D>();
    SetSortingLayerName(m_SortingLayerName);
    SetSortingOrder(m_SortingOrder);
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = sharedMaterial() ? sharedMaterial() : DefaultMaterial();
    // With a positive delay the emitter is set up idle, and the Invoke in Start plays it.
    m_Particle2D->Init(transform(), playOnAwake && delayPlay <= 0);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);
}

void Particle2DSystem::Play()
{
    if (!m_Particle2D)
        return;
    const Particle2DConfig& c = m_Particle2D->config();
    m_Particle2D->Play(c.isLooop ? Particle2D::ENDLESS : c.defaultDuration);
}

void Particle2DSystem::Stop(bool clear)
{
    if (m_Particle2D)
        m_Particle2D->Stop(clear);
}

void Particle2DSystem::ResetParticle()
{
    if (m_Particle2D)
    {
        m_Particle2D->emissionTime = 0;
        m_Particle2D->Clear();
    }
    Init();
}

void Particle2DSystem::LateUpdate()
{
    if (!m_Particle2D || !m_Particle2D->isPlayed())
        return;
    m_Particle2D->AdvanceTime(Time::deltaTime() * speedScale);
    // Tested after AdvanceTime, so the object goes in the same frame its last particle ends.
    if (autoRemove && !m_Particle2D->config().isLooop && m_Particle2D->isOver())
        Destroy(gameObject());
}

void Particle2DSystem::CollectDraws(const RenderView& view, DrawList& out)
{
    // Returns before BeginGeometry, so an effect with nothing to show adds no empty item.
    if (!m_Particle2D || m_Particle2D->isOver() || m_Particle2D->indices().empty())
        return;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    DrawItem& d = out.BeginGeometry();
    Describe(d, view, transform()->position());
    d.texture = m_Particle2D->config().ImageTexture().get();
    // The quads have no normals of their own; each vertex gets one pointing back against the view
    // direction.
    const Vector3 normal = -view.forward;
    const auto& v = m_Particle2D->vertices();
    const auto& uv = m_Particle2D->uvs();
    const auto& col = m_Particle2D->colors();
    out.vertices.reserve(out.vertices.size() + v.size());
    // The emitter's points are treated as local to this object, whichever simulation space is set,
    // and go to world space here.
    for (size_t i = 0; i < v.size(); ++i)
        out.vertices.push_back({toWorld.MultiplyPoint3x4(v[i]), normal, uv[i], col[i]});
    const auto& idx = m_Particle2D->indices();
    // Indices are copied unchanged: they count from the emitter's first vertex, not from the start
    // of the shared vertex list.
    out.indices.insert(out.indices.end(), idx.begin(), idx.end());
    out.EndGeometry(d);
}

void Particle2DSystem::OnDestroy()
{
    if (m_Particle2D)
        m_Particle2D->Release();
}
