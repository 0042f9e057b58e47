#pragma once
// Shader and Material. Built-in shaders (Shader::Find):
//   "Lit"            diffuse lighting from the directional light + ambient, rim term, planar shadow
//   "Unlit"          colour x texture
//   "Transparent"    unlit, alpha blended, no depth write, both faces
//   "Lit/Transparent" lit, alpha blended
//   "Additive"       unlit, added onto what is behind (beams, sparks)
//   "Sprite"         as Transparent, for sprites, lines, trails and particles
// Every shader draws colour = "_Color" x "_Tint" x "_MainTex" (with its offset and scale) x vertex
// colour. Further properties read by the built-ins:
//   "_RimPower" (float, 0 = off) and "_RimColor": a rim light, the hit / slow / freeze flash;
//   "_RadiusIn" (float, uv radius 0..0.5): discards the inner disc (ring-shaped warning zones);
//   "_FadePower" (float, 0 = off): alpha falls towards the centre of the quad by that power;
//   planar shadow ("Lit" only): "_ShadowPlane" (normal xyz, offset w; zero normal = no shadow),
//   "_ShadowProjDir" (projection direction, default (0.3, -0.8, -0.4)), "_ShadowY" (lift above the plane),
//   "_WorldPos" (fade centre; the object's position when unset), "_ShadowFadeParams" (x start
//   distance, y fade length, z darkness), "_ShadowFalloff" (power of the fade), "_ShadowInvLen"
//   (0 hides the shadow).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine
{
enum class BlendMode
{
    Opaque,
    Alpha,
    Additive,
};

namespace RenderQueue
{
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
} // namespace RenderQueue

class Shader
{
public:
    // Null (reported) for an unknown name.
    static const Shader* Find(const std::string& name);
    // Stable small id of a property name, for fast lookups.
    static int PropertyToID(const std::string& name);
    static const std::string& IDToProperty(int id);

    std::string name;
    bool lit = false;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool cullBack = true;
    int renderQueue = RenderQueue::Geometry;
};

class Material
{
public:
    explicit Material(const Shader* shader = nullptr);
    // By shader name; an unknown name falls back to "Lit" (reported).
    explicit Material(const std::string& shaderName);
    // A copy with every property (a renderer's own material).
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;

    const Shader* shader() const { return shader_; }
    void SetShader(const Shader* s);
    // The shader's queue unless set (-1 = from the shader).
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue; }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    // "_Color" (white when unset).
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    // "_MainTex".
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& v) { SetTextureOffset("_MainTex", v); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vector2& v) { SetTextureScale("_MainTex", v); }

    bool HasProperty(const std::string& name) const;
    bool HasProperty(int id) const;

    // Unset properties read as 0, (0,0,0,0) and null, except "_Color" and "_Tint" (white) and the
    // shadow defaults listed above.
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(const std::string& name, const Color& c);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v);
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> t);
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, const Vector2& scale);
    Vector2 GetTextureScale(const std::string& name) const;

    // Fast paths by property id (renderer and tweens).
    void SetFloat(int id, float v);
    float GetFloat(int id, float fallback = 0) const;
    void SetVector(int id, const Vector4& v);
    Vector4 GetVector(int id, const Vector4& fallback = Vector4::zero()) const;
    const Texture2D* GetTexturePtr(int id) const;
    // (scale x, scale y, offset x, offset y).
    Vector4 GetTextureST(int id) const;

    // Names of the properties set, in the order they were first set.
    std::vector<std::string> GetPropertyNames() const;

    // A new process-wide number at every change of shader or property (a copy takes its source's):
    // two materials showing the same revision hold the same properties, so a reader that kept one
    // knows that nothing was written since, whichever material it finds now.
    uint64_t revision() const { return revision_; }
    // The same for "_Color" alone: a new number whenever it is written (the revision it was
    // written at), so a reader of the colour alone is not sent back by writes of other properties.
    uint64_t colorRevision() const { return colorRevision_; }

private:
    struct Property
    {
        int id = 0;
        Vector4 value;
        std::shared_ptr<Texture2D> texture;
        Vector4 st{1, 1, 0, 0};
        bool isTexture = false;
    };
    Property* Find(int id);
    const Property* Find(int id) const;
    Property& Get(int id);
    static uint64_t NextRevision();
    // A property was written: a new revision (and colour revision for "_Color").
    void Changed(int id);

    const Shader* shader_ = nullptr;
    int renderQueue_ = -1;
    std::vector<Property> props_;
    uint64_t revision_ = NextRevision();
    uint64_t colorRevision_ = revision_;
};

// Ids of the properties the built-in shaders read.
namespace ShaderProps
{
int Color();
int Tint();
int MainTex();
int RimPower();
int RimColor();
int RadiusIn();
int FadePower();
int ShadowPlane();
int ShadowProjDir();
int ShadowY();
int WorldPos();
int ShadowFadeParams();
int ShadowFalloff();
int ShadowInvLen();
int PlayerPos();
int BendRadius();
} // namespace ShaderProps
} // namespace engine
