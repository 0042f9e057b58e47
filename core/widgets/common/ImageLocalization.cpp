/*
 * Chooses the picture once, in Awake, so a later change of language does not reach it. The
 * isRawImage flag decides both which graphic is looked for and which picture field is used; the
 * other field is ignored.
 */
#include "core/widgets/common/ImageLocalization.h"

#include "core/data/tables/LocalizationModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

REGISTER_COMPONENT(ImageLocalization);

void ImageLocalization::Awake()
{
    if (LocalizationModel::GetInstance().IsChinese())
        return;
    if (isRawImage)
    {
        auto* raw = GetComponent<engine::RawImage>();
        if (!raw || !enTexture)
            return;
        raw->SetTexture(enTexture);
        if (isNativeSize)
            raw->SetNativeSize();
        return;
    }
    auto* image = GetComponent<engine::Image>();
    if (!image || !enSprite)
        return;
    image->SetSprite(enSprite);
    if (isNativeSize)
        image->SetNativeSize();
}
