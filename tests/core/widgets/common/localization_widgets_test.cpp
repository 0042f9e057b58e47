/*
 * Checks the two components that fit a label or a picture to the chosen language. Both do their
 * work when their object wakes, so a test sets the language, builds an inactive object, fills in
 * the fields, and only then activates it and reads the result. A label takes its key's text in
 * either language, but its separate English size applies only outside Chinese. A picture is
 * replaced only outside Chinese, and resized only if asked to. Missing keys, labels or pictures
 * must leave the object as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/common/ImageLocalization.h"
#include "core/widgets/common/TextLocalization.h"
#include "engine/render/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "tests/core/widgets/common/widget_fixture.h"

namespace
{
using namespace widgettest;

class LocalizationWidgetsTest : public WidgetTest
{
protected:
    // An inactive object so fields are set before the component wakes, as a template load does.
    GameObject* Inactive(const char* name, const Vector2& size)
    {
        // Switched off before any component is added. On an active object the component would wake
        // as soon as it was added, with its key or picture still empty.
        GameObject* go = MakeRect(name, canvas, {0, 0}, size)->gameObject();
        go->SetActive(false);
        return go;
    }
};

TEST_F(LocalizationWidgetsTest, TextTakesTheKeysTextAndTheEnglishSizeOnlyOutsideChinese)
{
    struct Case
    {
        SystemLanguage language;
        int enFontSize;
        const char* text;
        int fontSize;
    };
    // Outside Chinese a size of 40 replaces the scene's 30, while 0 means keep it. In Chinese the
    // scene's size stays even when 40 is given.
    const Case cases[] = {
        {SystemLanguage::English, 40, "OK", 40},
        {SystemLanguage::English, 0, "OK", 30},
        {SystemLanguage::Chinese, 40, "确定", 30},
        {SystemLanguage::ChineseSimplified, 0, "确定", 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + std::to_string(c.enFontSize));
        SetLanguage(c.language);
        GameObject* go = Inactive("Label", {200, 50});
        auto* text = go->AddComponent<Text>();
        text->SetText("scene text");
        text->SetFontSize(30);
        auto* loc = go->AddComponent<TextLocalization>();
        loc->key = "comm_txt_ok1";
        loc->enFontSize = c.enFontSize;
        go->SetActive(true);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->fontSize(), c.fontSize);
    }
}

TEST_F(LocalizationWidgetsTest, TextWithoutKeyOrLabelIsLeftAlone)
{
    GameObject* go = Inactive("Label", {200, 50});
    auto* text = go->AddComponent<Text>();
    text->SetText("scene text");
    go->AddComponent<TextLocalization>()->enFontSize = 50;
    // The opposite gap: a key but no label to write to. Waking it must simply do nothing.
    GameObject* bare = Inactive("Bare", {10, 10});
    bare->AddComponent<TextLocalization>()->key = "comm_txt_ok1";
    go->SetActive(true);
    bare->SetActive(true);
    EXPECT_EQ(text->text(), "scene text");
    // No size was set in this test, so 14 is the label's default. The English size of 50 isn't
    // applied when there is no key.
    EXPECT_EQ(text->fontSize(), 14);
}

TEST_F(LocalizationWidgetsTest, TemplatesNameTheComponentsAndTheirFields)
{
    // Checks that the type and field names used in template text reach the component. The fields
    // have to be filled before the copy wakes, or the label would still read x at size 20.
    GameObject* prefab = Templates::BuildAssetFromText(
        R"({"name": "L", "rectTransform": {}, "components": [
            {"type": "Text", "text": "x", "fontSize": 20},
            {"type": "TextLocalization", "key": "comm_receive", "enFontSize": 26}]})",
        "test");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = Instantiate(prefab, canvas, false);
    EXPECT_EQ(go->GetComponent<Text>()->text(), "Claim");
    EXPECT_EQ(go->GetComponent<Text>()->fontSize(), 26);
}

TEST_F(LocalizationWidgetsTest, ImageShowsTheEnglishPictureAtItsOwnSizeOnlyOutsideChinese)
{
    // The three pictures and the 100 x 100 object all differ in size, so the final size alone
    // tells which picture set it.
    auto scenePicture = Sprite::Create(std::make_shared<Texture2D>(8, 8));
    auto english = Sprite::Create(std::make_shared<Texture2D>(64, 32));
    auto englishTexture = std::make_shared<Texture2D>(48, 24);
    struct Case
    {
        SystemLanguage language;
        bool raw;
        bool nativeSize;
        bool swapped;
        Vector2 size;
    };
    // The size follows the picture only when it was swapped and native size is on. In Chinese
    // native size has no effect, and the object stays 100 x 100.
    const Case cases[] = {
        {SystemLanguage::English, false, true, true, {64, 32}},
        {SystemLanguage::English, false, false, true, {100, 100}},
        {SystemLanguage::English, true, true, true, {48, 24}},
        {SystemLanguage::Chinese, false, true, false, {100, 100}},
        {SystemLanguage::Chinese, true, true, false, {100, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.language) << c.raw << c.nativeSize);
        SetLanguage(c.language);
        GameObject* go = Inactive("Pic", {100, 100});
        Image* image = nullptr;
        RawImage* raw = nullptr;
        if (c.raw)
            raw = go->AddComponent<RawImage>();
        else
        {
            image = go->AddComponent<Image>();
            image->SetSprite(scenePicture);
        }
        auto* loc = go->AddComponent<ImageLocalization>();
        loc->isRawImage = c.raw;
        // Both English pictures are filled in every time, so the raw flag alone decides whether
        // the sprite or the texture is used.
        loc->enSprite = english;
        loc->enTexture = englishTexture;
        loc->isNativeSize = c.nativeSize;
        go->SetActive(true);
        if (c.raw)
            EXPECT_EQ(raw->texture() == englishTexture, c.swapped);
        else
            EXPECT_EQ(image->sprite(), c.swapped ? english : scenePicture);
        EXPECT_EQ(static_cast<RectTransform*>(go->transform())->sizeDelta(), c.size);
    }
}

TEST_F(LocalizationWidgetsTest, MissingGraphicOrPictureChangesNothing)
{
    auto scenePicture = Sprite::Create(std::make_shared<Texture2D>(8, 8));
    GameObject* noPicture = Inactive("NoPicture", {100, 100});
    auto* image = noPicture->AddComponent<Image>();
    image->SetSprite(scenePicture);
    // No English picture is set, so the scene's own must stay, not be replaced by nothing.
    noPicture->AddComponent<ImageLocalization>();
    // Told it is a raw image, but the object carries an image.
    GameObject* wrongKind = Inactive("WrongKind", {100, 100});
    auto* other = wrongKind->AddComponent<Image>();
    other->SetSprite(scenePicture);
    auto* loc = wrongKind->AddComponent<ImageLocalization>();
    // The flag sends the component looking for a raw image, which isn't there. It must not fall
    // back to the plain image, although an English sprite is at hand.
    loc->isRawImage = true;
    loc->enSprite = Sprite::Create(std::make_shared<Texture2D>(64, 32));
    noPicture->SetActive(true);
    wrongKind->SetActive(true);
    EXPECT_EQ(image->sprite(), scenePicture);
    EXPECT_EQ(other->sprite(), scenePicture);
    // The size is checked as well, since a resize without a swap would also be a change.
    EXPECT_EQ(static_cast<RectTransform*>(wrongKind->transform())->sizeDelta(), Vector2(100, 100));
}
} // namespace
