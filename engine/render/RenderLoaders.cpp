/*
 * Teaches Resources how to turn files into textures, sprites, atlases, fonts and materials.
 * RegisterRenderLoaders hands over one function per asset type and set of extensions, and
 * Resources calls them when something is loaded. Most only forward to the type's own file loader;
 * LoadMaterial does its parsing here, with ReadColor and ReadVector2 checking the JSON values.
 * Loaders report failure by returning null, and a material may in turn load a texture through
 * Resources.
 */
#include "engine/render/RenderLoaders.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine
{
namespace
{
// Accepts exactly four numbers, whole or fractional, and does not limit their range. out is
// written only once all four have passed, so a failed read leaves it as it was.
bool ReadColor(const nlohmann::ordered_json& v, Color& out)
{
    if (!v.is_array() || v.size() != 4)
        return false;
    float c[4];
    for (size_t i = 0; i < 4; ++i)
    {
        if (!v[i].is_number())
            return false;
        c[i] = v[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadVector2(const nlohmann::ordered_json& v, Vector2& out)
{
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return false;
    out = Vector2(v[0].get<float>(), v[1].get<float>());
    return true;
}

// Builds the material member by member and gives up at the first bad value, so a half-filled
// material is dropped and never returned. file is the place on disk; path is the resource path and
// serves only the log messages.
std::shared_ptr<Material> LoadMaterial(const std::filesystem::path& file, const std::string& path)
{
    auto fail = [&path](const std::string& why) {
        Debug::LogError("Material " + path + ": " + why);
        return std::shared_ptr<Material>();
    };
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail("cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off: broken text gives a discarded value, which the
    // is_object test below rejects along with arrays and plain values.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (!j.is_object())
        return fail("not a JSON object");
    // The shader is looked up ahead of the other members because the Material is constructed with
    // it, wherever it stands in the file. The loop below therefore skips that key.
    std::string shader = "Lit";
    if (auto it = j.find("shader"); it != j.end())
    {
        if (!it->is_string())
            return fail("\"shader\" is not a text");
        shader = it->get<std::string>();
    }
    if (!Shader::Find(shader))
        return fail("no shader \"" + shader + "\"");
    auto m = std::make_shared<Material>(shader);
    m->name = file.stem().string();
    // An ordered_json keeps the file's order, so the setters run in the order the members are
    // written.
    for (auto it = j.begin(); it != j.end(); ++it)
    {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "shader")
            continue;
        if (key == "color")
        {
            Color c;
            if (!ReadColor(v, c))
                return fail("\"color\" is not [r, g, b, a]");
            m->SetColor(c);
        }
        else if (key == "colors")
        {
            if (!v.is_object())
                return fail("\"colors\" is not an object");
            for (auto c = v.begin(); c != v.end(); ++c)
            {
                Color col;
                if (!ReadColor(c.value(), col))
                    return fail("\"colors\"." + c.key() + " is not [r, g, b, a]");
                m->SetColor(c.key(), col);
            }
        }
        else if (key == "texture")
        {
            if (!v.is_string())
                return fail("\"texture\" is not a resource path");
            // Loaded through Resources, so the texture's own loader runs inside this one. A
            // texture that cannot be loaded fails the whole material.
            auto t = Resources::Load<Texture2D>(v.get<std::string>());
            if (!t)
                return fail("no texture " + v.get<std::string>());
            m->SetMainTexture(t);
        }
        else if (key == "tiling" || key == "offset")
        {
            // The "_MainTex" scale and offset: a floor repeats its texture instead of stretching it.
            Vector2 st;
            if (!ReadVector2(v, st))
                return fail("\"" + key + "\" is not [x, y]");
            if (key == "tiling")
                m->SetMainTextureScale(st);
            else
                m->SetMainTextureOffset(st);
        }
        else if (key == "floats")
        {
            if (!v.is_object())
                return fail("\"floats\" is not an object");
            for (auto f = v.begin(); f != v.end(); ++f)
            {
                if (!f.value().is_number())
                    return fail("\"floats\"." + f.key() + " is not a number");
                m->SetFloat(f.key(), f.value().get<float>());
            }
        }
        else if (key == "renderQueue")
        {
            // A number written with a fraction is refused even when its value is whole: 3000
            // passes, 3000.0 does not.
            if (!v.is_number_integer())
                return fail("\"renderQueue\" is not a whole number");
            m->SetRenderQueue(v.get<int>());
        }
        else
            Debug::LogWarning("Material " + path + ": unknown member \"" + key + "\" ignored");
    }
    return m;
}
} // namespace

void RegisterRenderLoaders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using Path = std::filesystem::path;
    // Textures and sprites claim the same extensions; the requested type decides which function
    // runs. For "UI/Icons/coin" the texture is named by that whole path, the sprite below only
    // "coin".
    Resources::RegisterLoader<Texture2D>({".png", ".jpg"}, [](const Path& f, const std::string& path) {
        auto t = Texture2D::LoadFromFile(f);
        if (t)
            t->name = path;
        return t;
    });
    Resources::RegisterLoader<Sprite>({".png", ".jpg"}, [](const Path& f, const std::string&) {
        auto t = Texture2D::LoadFromFile(f);
        // The empty pointer is spelled out with its type because both returns of the lambda must
        // deduce the same one; a bare nullptr would not compile.
        if (!t)
            return std::shared_ptr<Sprite>();
        auto s = Sprite::Create(t);
        s->name = f.stem().string();
        return s;
    });
    Resources::RegisterLoader<SpriteAtlas>({".xml"},
                                           [](const Path& f, const std::string&) { return SpriteAtlas::LoadXml(f); });
    Resources::RegisterPrefetcher(typeid(SpriteAtlas), {".xml"}, &SpriteAtlas::PrefetchXml, &Texture2D::DropPrefetched);
    // For "UI/Atlas/Common#coin", atlas is "UI/Atlas/Common" and name is "coin". A missing atlas
    // or sprite gives null. The result is passed on as a void pointer, so it must really point to
    // a Sprite, the type registered here.
    Resources::RegisterPartLoader(typeid(Sprite), [](const std::string& atlas, const std::string& name) {
        auto a = Resources::Load<SpriteAtlas>(atlas);
        return std::static_pointer_cast<void>(a ? a->GetSprite(name) : nullptr);
    });
    Resources::RegisterLoader<Font>({".ttf", ".ttc", ".otf"},
                                    [](const Path& f, const std::string&) { return Font::Load(f); });
    Resources::RegisterLoader<Material>({".mat"}, LoadMaterial);
}
} // namespace engine
