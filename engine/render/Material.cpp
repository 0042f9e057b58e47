/*
 * Holds the built-in shaders and each material's property values. A table shared by the whole
 * process turns property names into integer ids, and the methods taking a name go through it
 * before they search the material's own list. Setters add a missing property with its default
 * value, then stamp the material with a new revision. Getters never add to the material; they
 * return a default or the caller's fallback.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace engine
{
namespace
{
// The two members mirror each other: names[id] is the name that ids maps to id. Entries are never
// removed, so an id stays valid for the whole run. Ids follow the order of first use and can
// differ between runs, so they don't belong in saved data.
struct PropertyNames
{
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names()
{
    static auto* n = new PropertyNames();
    return *n;
}

// Find returns pointers into this vector and materials keep them, so it must not change once
// built. Find also picks aliases by position: reordering the entries means changing the indices
// there.
const std::vector<Shader>& BuiltIns()
{
    static const std::vector<Shader> shaders = []
    {
        std::vector<Shader> s(6);
        s[0].name = "Lit";
        s[0].lit = true;
        s[1].name = "Unlit";
        s[2].name = "Transparent";
        s[2].blend = BlendMode::Alpha;
        s[2].zWrite = false;
        s[2].cullBack = false;
        s[2].renderQueue = RenderQueue::Transparent;
        // This copy and the two below take over blending, depth writing, culling and queue from
        // "Transparent", so that entry must be complete first, and a change to it reaches all
        // three.
        s[3] = s[2];
        s[3].name = "Lit/Transparent";
        s[3].lit = true;
        s[4] = s[2];
        s[4].name = "Additive";
        s[4].blend = BlendMode::Additive;
        s[5] = s[2];
        s[5].name = "Sprite";
        return s;
    }();
    return shaders;
}

// Defaults of unset properties the built-ins read.
Vector4 DefaultValue(int id)
{
    // Ids are handed out at run time, so they can't be the labels of a switch.
    if (id == ShaderProps::Color() || id == ShaderProps::Tint() || id == ShaderProps::RimColor())
        return {1, 1, 1, 1};
    if (id == ShaderProps::ShadowProjDir())
        return {0.3f, -0.8f, -0.4f, 0};
    if (id == ShaderProps::ShadowFadeParams())
        return {0, 1.5f, 0.7f, 0};
    // Single numbers sit in x, the component GetFloat reads.
    if (id == ShaderProps::ShadowFalloff() || id == ShaderProps::ShadowInvLen())
        return {1, 0, 0, 0};
    if (id == ShaderProps::ShadowY())
        return {0.01f, 0, 0, 0};
    return Vector4::zero();
}
} // namespace

const Shader* Shader::Find(const std::string& name)
{
    // Exact, case-sensitive names come first; the aliases below are tried only when none fits.
    for (auto& s : BuiltIns())
        if (s.name == name)
            return &s;
    // Other names the material files use for the lit shader.
    if (name == "Standard" || name == "Diffuse" || name == "Legacy Shaders/Diffuse")
        return &BuiltIns()[0];
    if (name == "Unlit/Color" || name == "Unlit/Texture")
        return &BuiltIns()[1];
    if (name == "Unlit/Transparent" || name == "Particles/Alpha Blended" || name == "UI/Default")
        return &BuiltIns()[2];
    if (name == "Particles/Additive" || name == "Mobile/Particles/Additive")
        return &BuiltIns()[4];
    if (name == "Sprites/Default")
        return &BuiltIns()[5];
    // Reported here, so the constructors can fall back to "Lit" without logging again.
    Debug::LogError("Shader not found: " + name);
    return nullptr;
}

// Registers a name it hasn't seen, even when the caller only asks, as HasProperty does. The new id
// is the table's size before the insertion: the first name gets 0, the next 1.
int Shader::PropertyToID(const std::string& name)
{
    auto& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end())
        return it->second;
    int id = static_cast<int>(n.names.size());
    n.names.push_back(name);
    n.ids.emplace(name, id);
    return id;
}

const std::string& Shader::IDToProperty(int id)
{
    // Gives unknown ids something lasting to refer to, since the result is a reference.
    static const std::string empty;
    auto& n = Names();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : empty;
}

namespace ShaderProps
{
// Each generated function looks its name up on the first call and keeps the id, so later calls
// skip the string search. The id is the same one PropertyToID gives for that text.
#define ENGINE_SHADER_PROP(fn, text)                                                                         \
    int fn()                                                                                                 \
    {                                                                                                        \
        static const int id = Shader::PropertyToID(text);                                                    \
        return id;                                                                                           \
    }
ENGINE_SHADER_PROP(Color, "_Color")
ENGINE_SHADER_PROP(Tint, "_Tint")
ENGINE_SHADER_PROP(MainTex, "_MainTex")
ENGINE_SHADER_PROP(RimPower, "_RimPower")
ENGINE_SHADER_PROP(RimColor, "_RimColor")
ENGINE_SHADER_PROP(RadiusIn, "_RadiusIn")
ENGINE_SHADER_PROP(FadePower, "_FadePower")
ENGINE_SHADER_PROP(ShadowPlane, "_ShadowPlane")
ENGINE_SHADER_PROP(ShadowProjDir, "_ShadowProjDir")
ENGINE_SHADER_PROP(ShadowY, "_ShadowY")
ENGINE_SHADER_PROP(WorldPos, "_WorldPos")
ENGINE_SHADER_PROP(ShadowFadeParams, "_ShadowFadeParams")
ENGINE_SHADER_PROP(ShadowFalloff, "_ShadowFalloff")
ENGINE_SHADER_PROP(ShadowInvLen, "_ShadowInvLen")
ENGINE_SHADER_PROP(PlayerPos, "_PlayerPos")
ENGINE_SHADER_PROP(BendRadius, "_BendRadius")
#undef ENGINE_SHADER_PROP
} // namespace ShaderProps

uint64_t Material::NextRevision()
{
    static std::atomic<uint64_t> last{0};
    // fetch_add returns the old value, so the first revision is 1. Relaxed order is enough because
    // only distinct numbers are needed, not an order between other memory accesses.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Material::Changed(int id)
{
    revision_ = NextRevision();
    // A colour change moves both numbers to the same value; other changes move only revision_, so
    // the two kinds can be told apart.
    if (id == ShaderProps::Color())
        colorRevision_ = revision_;
}

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Lit")) {}

Material::Material(const std::string& shaderName)
{
    shader_ = Shader::Find(shaderName);
    if (!shader_)
        shader_ = Shader::Find("Lit");
}

void Material::SetShader(const Shader* s)
{
    // Null leaves the current shader in place. Properties are kept across a change of shader.
    if (s)
    {
        shader_ = s;
        revision_ = NextRevision();
    }
}

// The pointer holds only until Get adds a property, as the vector may then move its elements.
Material::Property* Material::Find(int id)
{
    for (auto& p : props_)
        if (p.id == id)
            return &p;
    return nullptr;
}

const Material::Property* Material::Find(int id) const
{
    for (auto& p : props_)
        if (p.id == id)
            return &p;
    return nullptr;
}

Material::Property& Material::Get(int id)
{
    if (Property* p = Find(id))
        return *p;
    props_.push_back(Property{});
    props_.back().id = id;
    // Starting from the default matters when only a texture, offset or scale is set: the value
    // then still reads as it did while the property was missing.
    props_.back().value = DefaultValue(id);
    return props_.back();
}

bool Material::HasProperty(const std::string& name) const
{
    return HasProperty(Shader::PropertyToID(name));
}
bool Material::HasProperty(int id) const
{
    return Find(id) != nullptr;
}

void Material::SetFloat(const std::string& name, float v)
{
    SetFloat(Shader::PropertyToID(name), v);
}
float Material::GetFloat(const std::string& name) const
{
    int id = Shader::PropertyToID(name);
    // An unset "_ShadowY" gives 0.01 here, while the overload taking an id returns whatever
    // fallback its caller passes.
    return GetFloat(id, DefaultValue(id).x);
}

void Material::SetFloat(int id, float v)
{
    // Replaces the whole vector: after (1, 2, 3, 4), setting 7 leaves (7, 0, 0, 0).
    Get(id).value = Vector4(v, 0, 0, 0);
    Changed(id);
}

float Material::GetFloat(int id, float fallback) const
{
    const Property* p = Find(id);
    return p ? p->value.x : fallback;
}

void Material::SetColor(const std::string& name, const Color& c)
{
    // Colours are stored as vectors, so either kind of getter reads what the other kind of setter
    // wrote.
    SetVector(Shader::PropertyToID(name), c);
}
Color Material::GetColor(const std::string& name) const
{
    int id = Shader::PropertyToID(name);
    return GetVector(id, DefaultValue(id));
}

void Material::SetVector(const std::string& name, const Vector4& v)
{
    SetVector(Shader::PropertyToID(name), v);
}
Vector4 Material::GetVector(const std::string& name) const
{
    int id = Shader::PropertyToID(name);
    return GetVector(id, DefaultValue(id));
}

void Material::SetVector(int id, const Vector4& v)
{
    Get(id).value = v;
    Changed(id);
}

Vector4 Material::GetVector(int id, const Vector4& fallback) const
{
    const Property* p = Find(id);
    return p ? p->value : fallback;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> t)
{
    const int id = Shader::PropertyToID(name);
    Property& p = Get(id);
    p.texture = std::move(t);
    // Set for a null texture too: the property then exists, and HasProperty is true for it.
    p.isTexture = true;
    Changed(id);
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const
{
    const Property* p = Find(Shader::PropertyToID(name));
    return p ? p->texture : nullptr;
}

const Texture2D* Material::GetTexturePtr(int id) const
{
    const Property* p = Find(id);
    return p ? p->texture.get() : nullptr;
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset)
{
    const int id = Shader::PropertyToID(name);
    Property& p = Get(id);
    p.isTexture = true;
    // st holds the scale in x and y and the offset in z and w, so setting one leaves the other
    // alone.
    p.st.z = offset.x;
    p.st.w = offset.y;
    Changed(id);
}

Vector2 Material::GetTextureOffset(const std::string& name) const
{
    const Property* p = Find(Shader::PropertyToID(name));
    return p ? Vector2(p->st.z, p->st.w) : Vector2::zero();
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale)
{
    const int id = Shader::PropertyToID(name);
    Property& p = Get(id);
    p.isTexture = true;
    p.st.x = scale.x;
    p.st.y = scale.y;
    Changed(id);
}

Vector2 Material::GetTextureScale(const std::string& name) const
{
    const Property* p = Find(Shader::PropertyToID(name));
    // An unset scale is one, not zero, which would collapse the texture to a single point.
    return p ? Vector2(p->st.x, p->st.y) : Vector2::one();
}

Vector4 Material::GetTextureST(int id) const
{
    const Property* p = Find(id);
    // Scale 1 and offset 0, the same answers the two separate getters give for a missing property.
    return p ? p->st : Vector4(1, 1, 0, 0);
}

// Lists only properties that have been added to this material, in the order they were first set;
// those still at their defaults for lack of a setter call don't appear.
std::vector<std::string> Material::GetPropertyNames() const
{
    std::vector<std::string> out;
    for (auto& p : props_)
        out.push_back(Shader::IDToProperty(p.id));
    return out;
}
} // namespace engine
