#pragma once
// ImageLocalization: when created on a device that is not Chinese, swaps the picture of the image
// (or raw image) beside it for its English one and, with isNativeSize, sizes it to that picture.
// A missing graphic or English picture leaves everything as placed.
#include <memory>

#include "engine/core/Component.h"

namespace engine
{
class Sprite;
class Texture2D;
} // namespace engine

class ImageLocalization : public engine::Behaviour
{
public:
    bool isRawImage = false;
    std::shared_ptr<engine::Sprite> enSprite;
    std::shared_ptr<engine::Texture2D> enTexture;
    bool isNativeSize = true;

    template <class A> void Fields(A& a)
    {
        a("isRawImage", isRawImage);
        a("enSprite", enSprite);
        a("enTexture", enTexture);
        a("isNativeSize", isNativeSize);
    }

protected:
    void Awake() override;
};
