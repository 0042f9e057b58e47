/*
 * Picks the particle image and its measures: a sprite takes precedence over the plain texture, and
 * without either the size falls back to 1 x 1.
 */
#include "core/widgets/visual/Particle2DConfig.h"

float Particle2DConfig::ImageWidth() const
{
    if (sprite)
        return sprite->rect().width;
    return texture ? static_cast<float>(texture->width()) : 1.0f;
}

float Particle2DConfig::ImageHeight() const
{
    if (sprite)
        return sprite->rect().height;
    return texture ? static_cast<float>(texture->height()) : 1.0f;
}

std::shared_ptr<engine::Texture2D> Particle2DConfig::ImageTexture() const
{
    if (sprite && sprite->texture())
        return sprite->texture();
    return texture;
}

engine::Rect Particle2DConfig::ImageUV() const
{
    // Tests the same condition as ImageTexture, so the rectangle belongs to the texture returned
    // there.
    if (sprite && sprite->texture())
        return sprite->uvRect();
    return engine::Rect(0, 0, 1, 1);
}
