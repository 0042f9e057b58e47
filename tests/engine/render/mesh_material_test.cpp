// Primitive meshes (size, winding, normals), mesh edits, and materials with renderer instances.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace
{
using namespace engine;

// One primitive with the bounds it must have. The closed flag picks how the winding test finds the
// outer side: a flat sheet has no inside, so its direction has to be given.
struct PrimitiveCase
{
    PrimitiveType type;
    Vector3 size;
    bool closed;
};

// Sizes are compared exactly, so the flat shapes must have no thickness at all: the plane none
// along y, the quad none along z.
const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
    {PrimitiveType::Cylinder, {1, 2, 1}, true}, {PrimitiveType::Capsule, {1, 2, 1}, true},
    {PrimitiveType::Cone, {1, 1, 1}, true},     {PrimitiveType::Plane, {10, 0, 10}, false},
    {PrimitiveType::Quad, {1, 1, 0}, false},
};

TEST(Primitives, HaveTheirSizesCentredOnTheOrigin)
{
    for (const auto& c : kPrimitives)
    {
        auto m = Mesh::CreatePrimitive(c.type);
        EXPECT_EQ(m->bounds().size(), c.size) << m->name;
        EXPECT_EQ(m->bounds().center, Vector3::zero()) << m->name;
    }
}

TEST(Primitives, FrontFacesWindClockwiseSeenFromOutside)
{
    for (const auto& c : kPrimitives)
    {
        auto m = Mesh::CreatePrimitive(c.type);
        const auto& v = m->vertices();
        const auto& t = m->triangles();
        ASSERT_FALSE(t.empty()) << m->name;
        // Used by the two open shapes alone: the plane shows its front upwards, the quad towards
        // Vector3::back().
        Vector3 outside = c.type == PrimitiveType::Plane ? Vector3::up() : Vector3::back();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3)
        {
            Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
            // The cross product of two edges points to the side the triangle is seen from. For
            // (0,0,0), (0,0,1), (1,0,0) the edges are (0,0,1) and (1,0,0), which give (0,1,0):
            // clockwise from above faces up.
            Vector3 face = Vector3::Cross(b - a, cc - a);
            // Closed shapes are convex: outwards is away from the centre.
            Vector3 out = c.closed ? (a + b + cc) / 3 : outside;
            // Zero counts as wrong too, so a triangle without area, whose cross product is zero,
            // fails like one that is turned around.
            if (Vector3::Dot(face, out) <= 0)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << m->name;
        // Normals are read by vertex index, so the mesh must hold one for each vertex, of unit
        // length.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(m->normals()[i].magnitude(), 1, 1e-4f) << m->name;
    }
}

TEST(MeshEdits, BadListsAreRefusedAndReported)
{
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    LogCapture log;
    // Three vertices allow the indices 0 to 2. One index out of range refuses the whole list, and
    // the earlier list stays.
    m.SetTriangles({0, 1, 3});
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
    // One normal for three vertices is refused as well. None were set before and setting triangles
    // makes none, so the list is still empty.
    m.SetNormals({{0, 1, 0}});
    EXPECT_TRUE(m.normals().empty());
    EXPECT_EQ(log.Entries().size(), 2u);
    // Fewer vertices than the triangles use drops them.
    m.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(m.triangles().empty());
}

TEST(MeshEdits, RecalculateNormalsFollowsTheWinding)
{
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3::up());
    // Swapping the last two indices swaps the factors of the cross product, so the same three
    // points now face down.
    m.SetTriangles({0, 2, 1});
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3::down());
    uint64_t before = m.revision();
    m.SetColors({Color32(), Color32(), Color32()});
    EXPECT_GT(m.revision(), before) << "edits reach the GPU copy";
}

TEST(Materials, UnsetPropertiesReadTheirDefaults)
{
    Material m("Lit");
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.GetColor("_Tint"), Color::white());
    EXPECT_EQ(m.GetFloat("_RimPower"), 0);
    EXPECT_EQ(m.GetFloat("_ShadowInvLen"), 1);
    EXPECT_EQ(m.GetVector("_ShadowFadeParams"), Vector4(0, 1.5f, 0.7f, 0));
    // The reads above have not set anything: a default comes back without the property being
    // stored, and only the write below makes it present.
    EXPECT_FALSE(m.HasProperty("_RimPower"));
    m.SetFloat("_RimPower", 3);
    m.SetMainTextureOffset({0.25f, 0});
    EXPECT_TRUE(m.HasProperty("_RimPower"));
    EXPECT_EQ(m.GetFloat("_RimPower"), 3);
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0));
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
    // The offset is stored under the texture's name, so setting it alone is enough to list
    // "_MainTex", while the scale beside it stays at (1, 1).
    EXPECT_EQ(m.GetPropertyNames(), (std::vector<std::string>{"_RimPower", "_MainTex"}));
}

TEST(Materials, ShadersAreFoundByNameOrAliasAndUnknownOnesReported)
{
    EXPECT_TRUE(Shader::Find("Lit")->lit);
    EXPECT_EQ(Shader::Find("Transparent")->renderQueue, RenderQueue::Transparent);
    EXPECT_EQ(Shader::Find("Particles/Additive")->blend, BlendMode::Additive);
    LogCapture log;
    EXPECT_EQ(Shader::Find("Custom/Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Custom/Nope"));
    // A material made with an unknown shader name is still usable: it falls back to Lit, the very
    // object that Find returns.
    EXPECT_EQ(Material("Custom/Nope").shader(), Shader::Find("Lit"));
}

// The colour revision is what a reader of "_Color" alone keeps: each way of writing "_Color" must
// give a new one (the revision's number), nothing else may; copies share it with their source.
TEST(Materials, TheColourRevisionChangesWithEveryWriteOfTheColourAlone)
{
    // One write to a fresh Lit material, and whether it touches "_Color".
    struct Case
    {
        const char* write;
        std::function<void(Material&)> action;
        bool colour;
    };
    // Name and id lead to the same property, so writes by either have to move the colour revision.
    const int colour = Shader::PropertyToID("_Color");
    // Writing an equal value counts as a write too: a new Lit material is already white, and
    // setting white again must still give a new revision.
    const Case cases[] = {
        {"SetColor", [](Material& m) { m.SetColor(Color(1, 0, 0, 1)); }, true},
        {"SetColor by name", [](Material& m) { m.SetColor("_Color", Color(1, 0, 0, 1)); }, true},
        {"SetVector by id", [&](Material& m) { m.SetVector(colour, Vector4(1, 0, 0, 1)); }, true},
        {"SetFloat by name", [](Material& m) { m.SetFloat("_Color", 0.5f); }, true},
        {"SetFloat by id", [&](Material& m) { m.SetFloat(colour, 0.5f); }, true},
        {"the same colour again", [](Material& m) { m.SetColor(Color::white()); }, true},
        {"another colour property", [](Material& m) { m.SetColor("_RimColor", Color(1, 0, 0, 1)); }, false},
        {"a float", [](Material& m) { m.SetFloat("_RimPower", 3); }, false},
        {"a texture's offset", [](Material& m) { m.SetMainTextureOffset({0.5f, 0}); }, false},
        {"the shader", [](Material& m) { m.SetShader(Shader::Find("Unlit")); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.write);
        Material m("Lit");
        const uint64_t colourBefore = m.colorRevision();
        const uint64_t before = m.revision();
        c.action(m);
        EXPECT_GT(m.revision(), before);
        // The check above has shown that the revision grew, so being equal to it means the colour
        // write took the fresh number. Other writes let the revision run ahead and leave the
        // colour's behind.
        if (c.colour)
            EXPECT_EQ(m.colorRevision(), m.revision());
        else
            EXPECT_EQ(m.colorRevision(), colourBefore);
        const Material copy(m);
        EXPECT_EQ(copy.colorRevision(), m.colorRevision());
        // Assignment is tried apart from copy construction because here a complete material
        // already exists, and its colour revision has to be replaced.
        Material assigned("Lit");
        assigned = m;
        EXPECT_EQ(assigned.colorRevision(), m.colorRevision());
    }
}

// A reader that kept a renderer's first material must learn of every change of the list.
TEST(RendererMaterials, EverySetterOfTheMaterialsChangesTheirRevision)
{
    App app;
    auto* r = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    // The order matters, as all run on one renderer. material() makes a copy only when the
    // renderer has none of its own, so a setter comes before each call: the first copies a shared
    // material, the last starts from the emptied list.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"SetSharedMaterial", [&] { r->SetSharedMaterial(std::make_shared<Material>("Lit")); }},
        {"the own copy made", [&] { r->material(); }},
        {"SetMaterial", [&] { r->SetMaterial(std::make_shared<Material>("Lit")); }},
        {"SetSharedMaterials", [&] { r->SetSharedMaterials({}); }},
        {"the own copy made from none", [&] { r->material(); }},
    };
    for (const auto& [name, set] : setters)
    {
        const uint64_t before = r->materialsRevision();
        set();
        EXPECT_NE(r->materialsRevision(), before) << name;
    }
    // By now the last setter has made the own copy. Writing a colour to it moves the material's
    // own revision, not that of the renderer's list.
    const uint64_t kept = r->materialsRevision();
    r->material()->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(r->materialsRevision(), kept) << "the own copy used again, not made";
}

TEST(RendererMaterials, OwnCopyLeavesTheSharedMaterialAndOtherObjectsAlone)
{
    App app;
    auto shared = std::make_shared<Material>("Lit");
    GameObject* a = CreatePrimitive(PrimitiveType::Cube);
    GameObject* b = CreatePrimitive(PrimitiveType::Cube);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // The first call copies the shared material for this renderer; later calls return the same
    // pointer, so writes through it add up in one place.
    Material* own = ra->material();
    own->SetFloat("_RimPower", 3);
    EXPECT_EQ(ra->material(), own) << "made once";
    EXPECT_EQ(shared->GetFloat("_RimPower"), 0);
    // The second renderer is asked for its shared material on purpose: material() would give it a
    // copy and hide what is tested.
    EXPECT_EQ(rb->sharedMaterial(), shared);

    // A clone starts from the source's copy as its shared material and makes its own on use.
    GameObject* c = Instantiate(a);
    auto* rc = c->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial().get(), own);
    rc->material()->SetFloat("_RimPower", 6);
    // Had the clone written to its source's copy, this would read 6.
    EXPECT_EQ(own->GetFloat("_RimPower"), 3);
    EXPECT_EQ(rc->material()->GetFloat("_RimPower"), 6);
}
} // namespace
