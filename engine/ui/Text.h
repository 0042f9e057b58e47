#pragma once
// Text: a string drawn with a font inside the rectangle.
//
// Layout: lines break at '\n'; with horizontalOverflow Wrap also before a word that does not fit
// (Latin words break at spaces, Chinese between any two characters but never before closing
// punctuation, and a word longer than the line breaks between letters). verticalOverflow Truncate
// drops the lines that do not fit (Overflow keeps them). Best fit picks the largest size in
// resizeTextMinSize..resizeTextMaxSize that fits. lineSpacing scales the line height.
// Rich text: <b>, <i>, <size=N>, <color=#RRGGBB[AA]|name> and their closing tags, and
// <quad name=.. size=N width=W /> (a placeholder box size x size*W); an unknown tag is drawn as text.
//
// The mesh has one quad per code point of the source string, in source order, tags and line breaks
// included (zero-sized there), four vertices each (top-left, top-right, bottom-right, bottom-left) and
// six in the triangle stream, so mesh effects can find a character by its index
// (CodePointIndex turns a byte offset into that index). Characters of truncated lines have no quad.
// Glyphs are rasterised at fontSize x the canvas scale factor, so text stays sharp when scaled.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine
{
enum class TextAnchor
{
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode
{
    Wrap = 0,
    Overflow = 1,
};

enum class VerticalWrapMode
{
    Truncate = 0,
    Overflow = 1,
};

struct UILineInfo
{
    int startCharIdx = 0; // code point index of the line's first character
    float height = 0;
    float topY = 0; // local space
};

struct UICharInfo
{
    Vector2 cursorPos; // pen position on the baseline, local space
    float charWidth = 0;
};

class Text : public MaskableGraphic
{
public:
    ~Text() override;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    // Null: the default font (Font::Default()).
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool v);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return minSize_; }
    void SetResizeTextMinSize(int v);
    int resizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMaxSize(int v);
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool v) { alignByGeometry_ = v; }

    // The font drawn with (the set one, else the default); null when none is installed.
    std::shared_ptr<Font> ActiveFont() const;
    std::shared_ptr<Texture2D> mainTexture() const override;

    // Width of the text on one line per '\n' at fontSize; height when wrapped in the current width.
    float preferredWidth() override;
    float preferredHeight() override;

    // From the last mesh build.
    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    int characterCountVisible() const { return visibleCount_; }
    int fontSizeUsedForBestFit() const { return usedSize_; }
    // Builds the mesh now when it is out of date (tests, effects that read lines()).
    void ForceMeshUpdate();

    // Index of the code point that starts at a byte offset of a UTF-8 string.
    static int CodePointIndex(const std::string& utf8, size_t byteOffset);

    template <class A> void Fields(A& a)
    {
        MaskableFields(a);
        a("text", text_);
        a("font", font_);
        a("fontSize", fontSize_);
        a("fontStyle", fontStyle_);
        a("lineSpacing", lineSpacing_);
        a("richText", richText_);
        a("alignment", alignment_);
        a("horizontalOverflow", horizontalOverflow_);
        a("verticalOverflow", verticalOverflow_);
        a("resizeTextForBestFit", bestFit_);
        a("resizeTextMinSize", minSize_);
        a("resizeTextMaxSize", maxSize_);
        a("alignByGeometry", alignByGeometry_);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // Lays out and draws a string other than text() with this text's settings (a subclass that draws
    // a rewritten form of its source); lines() and characters() then index that string.
    void PopulateMeshFrom(const std::string& source, VertexHelper& vh);
    bool NeedsRebuildFor(float pixelScale) const override;

private:
    float CurrentPixelScale() const;
    // Whether the kept layout was made from these inputs (all but the colour).
    bool LaidOutFrom(const std::string& source, const std::shared_ptr<Font>& font, uint64_t generation) const;
    void KeepLayout(const std::string& source, const std::shared_ptr<Font>& font, uint64_t generation,
                    const VertexHelper& vh, int firstVertex);

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    bool alignByGeometry_ = false;

    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> chars_;
    int visibleCount_ = 0;
    int usedSize_ = 0;
    const Font* builtFont_ = nullptr;
    uint64_t builtFontGeneration_ = 0;
    // The last layout's quads, so a change of colour alone (a fading damage text) recolours them
    // instead of laying the text out again. Kept only when laying out left the atlas as it was.
    struct KeptLayout
    {
        bool valid = false;
        std::string source;
        std::weak_ptr<Font> font;
        uint64_t generation = 0;
        int fontSize = 0, minSize = 0, maxSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0, pixelScale = 0;
        bool richText = false, bestFit = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        Rect rect;
        std::vector<UIVertex> vertices;
        // Per quad: drawn in a colour of its own (a rich-text tag) rather than the text's colour.
        std::vector<uint8_t> ownColor;
    };
    KeptLayout kept_;
    // Preferred sizes, cached per content version and width.
    uint64_t version_ = 1;
    uint64_t prefWidthVersion_ = 0, prefHeightVersion_ = 0;
    float prefWidth_ = 0, prefHeight_ = 0, prefHeightForWidth_ = -1, prefScale_ = 0;
};

namespace ui_detail
{
// Bumped when a font's atlas was rebuilt (texts using it rebuild their uvs).
uint64_t FontGeneration(const Font* font);
void WatchFont(const std::shared_ptr<Font>& font);
bool TakeFontAtlasChanged();
} // namespace ui_detail
} // namespace engine
