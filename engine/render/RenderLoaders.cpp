#include "engine/render/RenderLoaders.h"

#include "engine/assets/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine
{
void RegisterRenderLoaders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using Path = std::filesystem::path;
    Resources::RegisterLoader<Texture2D>({".png", ".jpg"}, [](const Path& f, const std::string& path) {
        auto t = Texture2D::LoadFromFile(f);
        if (t)
            t->name = path;
        return t;
    });
    Resources::RegisterLoader<Sprite>({".png", ".jpg"}, [](const Path& f, const std::string&) {
        auto t = Texture2D::LoadFromFile(f);
        if (!t)
            return std::shared_ptr<Sprite>();
        auto s = Sprite::Create(t);
        s->name = f.stem().string();
        return s;
    });
    Resources::RegisterLoader<SpriteAtlas>({".xml"},
                                           [](const Path& f, const std::string&) { return SpriteAtlas::LoadXml(f); });
    Resources::RegisterLoader<Font>({".ttf", ".ttc", ".otf"},
                                    [](const Path& f, const std::string&) { return Font::Load(f); });
}
} // namespace engine
