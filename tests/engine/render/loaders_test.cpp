#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;

TEST(RenderLoaders, SpritesAndTexturesLoadByResourcePath)
{
    RegisterRenderLoaders();
    Resources::SetRoot(std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/engine/render/data");
    auto tex = Resources::Load<Texture2D>("coin");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    auto sprite = Resources::Load<Sprite>("coin");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "coin");
    EXPECT_FALSE(Resources::Load<Sprite>("missing"));
    Resources::SetRoot({});
}
