/*
 * Turns a string, rich-text tags included, into textured quads and line information for a UI text
 * element. Parse makes one Item per code point, Measurer fills in advances and glyph data from the
 * font, BreakLines cuts the items into lines, and LineMetrics sizes those lines; PopulateMeshFrom
 * then places them in the rectangle and emits quads. The preferred-size methods run the same steps
 * through BuildLayout but read back only widths and heights. A table shared by the texts gives
 * each watched font a generation number that changes when its atlas is rebuilt, which tells a text
 * that its uvs are out of date. When nothing but the text colour differs from the last kept
 * layout, its quads are reused and the layout steps are skipped.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine
{
namespace ui_detail
{
namespace
{
struct FontWatch
{
    // Keyed by address, so each entry remembers its font: a font loaded where a freed one lived is
    // watched afresh. Generations come from one counter, so no two fonts ever share one and a text
    // laid out with the old font never takes its kept layout for the new one.
    struct Entry
    {
        std::weak_ptr<Font> font;
        uint64_t generation = 0;
    };
    std::map<const Font*, Entry> generations;
    uint64_t last = 0;
    bool changed = false;
};
// The object is never deleted, so it stays usable through static destruction at program exit, when
// a font's callback could still reach for it.
FontWatch& FW()
{
    static auto* w = new FontWatch();
    return *w;
}
} // namespace

// Returns 0 for a font that is not being watched. Real generations start at 1, because the counter
// is incremented before use, so 0 cannot be mistaken for one.
uint64_t FontGeneration(const Font* font)
{
    auto it = FW().generations.find(font);
    return it == FW().generations.end() ? 0 : it->second.generation;
}

// Cheap to call before each layout: a font already watched returns early, so its callback is added
// once per font object and not once per text.
void WatchFont(const std::shared_ptr<Font>& font)
{
    if (!font)
        return;
    auto it = FW().generations.find(font.get());
    // An entry left by a freed font locks to null, which differs from the live font passed in, so
    // the code goes on to replace the entry and subscribe to the new font.
    if (it != FW().generations.end() && it->second.font.lock() == font)
        return;
    FW().generations[font.get()] = {font, ++FW().last};
    // The callback captures nothing and finds its entry through the font it is handed. Capturing
    // the shared pointer would make the font hold itself alive.
    font->textureRebuilt.Add(
        [](Font& f)
        {
            FW().generations[&f].generation = ++FW().last;
            FW().changed = true;
        });
}

// Reads and clears one flag that covers the watched fonts together. A second call returns false
// until another atlas is rebuilt, so two independent callers would take the news from each other.
bool TakeFontAtlasChanged()
{
    bool c = FW().changed;
    FW().changed = false;
    return c;
}
} // namespace ui_detail

namespace
{
// One code point of the source. Items keep source order and are never removed, even inside tags,
// so an item's index is also the character index used by chars_ and by the quads.
struct Item
{
    uint32_t cp = 0;
    bool hidden = false; // part of a tag
    bool newline = false;
    bool quad = false; // a <quad> placeholder (the tag's first character)
    float size = 14;   // in canvas units
    int style = 0;     // bit 0 bold, bit 1 italic
    bool hasColor = false;
    Color32 color;
    float quadWidth = 1;
    // measured
    int px = 0;
    // In canvas units, like size, while info keeps the font's own pixel measures. Hidden items and
    // newlines have an advance of 0.
    float advance = 0;
    bool hasGlyph = false;
    CharacterInfo info;
};

// A half-open range [begin, end) of items. Ranges follow one another without gaps, and a line
// ended by '\n' includes that newline item. The measures are in canvas units.
struct Line
{
    int begin = 0, end = 0;
    float width = 0;
    float ascent = 0, descent = 0, lineHeight = 0;
};

bool IsSpace(uint32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Covers ideographs, kana, Hangul syllables and full-width forms. BreakLines allows a break on
// either side of such a character, with no space needed.
bool IsCJK(uint32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line; opening punctuation never ends one.
bool NoBreakBefore(uint32_t c)
{
    static const uint32_t list[] = {',',    '.',    ';',    ':',    '?',    '!',    ')',    ']',    '}',
                                    '%',    0xFF0C, 0x3002, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0xFF09,
                                    0x300D, 0x300F, 0x300B, 0x3009, 0x3011, 0x201D, 0x2019, 0x2026, 0x30FC};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

bool NoBreakAfter(uint32_t c)
{
    static const uint32_t list[] = {'(',    '[',    '{',    0xFF08, 0x300C, 0x300E,
                                    0x300A, 0x3008, 0x3010, 0x201C, 0x2018};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// Encodes the half-open range [from, to) with one to four bytes per code point. For example 0x4E2D
// takes the three-byte branch and becomes E4 B8 AD.
std::string Utf8(const std::vector<uint32_t>& cps, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to; ++i)
    {
        uint32_t c = cps[i];
        if (c < 0x80)
            s += static_cast<char>(c);
        else if (c < 0x800)
        {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

bool ParseNumber(const std::string& s, float& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The whole string must be consumed, so "12px" is refused. The finite test is needed because
    // strtof also accepts "inf" and "nan", which would spoil every width computed from them.
    return end && *end == '\0' && std::isfinite(out);
}

// Strips one pair of matching quotes, so size="20" and size=20 read the same. The length test
// keeps a lone quote from counting as both its own opening and closing mark.
std::string Unquote(std::string v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// "name=x size=32 width=1" -> the value of key, or empty.
std::string Attribute(const std::string& s, const std::string& key)
{
    size_t p = 0;
    while ((p = s.find(key + "=", p)) != std::string::npos)
    {
        // The key must start the string or follow a space. Otherwise looking for "size" would also
        // match the tail of "fontsize=".
        if (p == 0 || s[p - 1] == ' ')
        {
            size_t v = p + key.size() + 1;
            size_t e = s.find(' ', v);
            std::string val = s.substr(v, e == std::string::npos ? std::string::npos : e - v);
            // In a self-closing tag written without a space, such as "width=2/", the slash sticks
            // to the last value and would make it fail to parse as a number.
            while (!val.empty() && val.back() == '/')
                val.pop_back();
            return Unquote(val);
        }
        ++p;
    }
    return "";
}

// The tags open at the current point. Bold and italic are depth counters, so "<b><b></b>" is still
// bold; sizes and colours are stacks, so a closing tag brings back the value of the enclosing one.
struct Styles
{
    int bold = 0, italic = 0;
    std::vector<float> sizes;
    std::vector<Color32> colors;
};

// Splits the source into items, one per code point; tags become hidden items.
void Parse(const std::string& text, bool rich, float baseSize, float sizeRatio, int baseStyle,
           std::vector<Item>& out)
{
    out.clear();
    std::vector<uint32_t> cps = Font::DecodeUtf8(text);
    out.resize(cps.size());
    Styles st;
    // Stamps the styles in force onto an item. The base style is combined by OR, so a "</b>"
    // cannot take away bold that comes from the text's own font style.
    auto apply = [&](Item& it)
    {
        it.size = st.sizes.empty() ? baseSize : st.sizes.back();
        it.style = baseStyle | (st.bold > 0 ? 1 : 0) | (st.italic > 0 ? 2 : 0);
        it.hasColor = !st.colors.empty();
        if (it.hasColor)
            it.color = st.colors.back();
    };
    for (size_t i = 0; i < cps.size(); ++i)
    {
        Item& it = out[i];
        it.cp = cps[i];
        apply(it);
        if (cps[i] == '\n')
        {
            it.newline = true;
            continue;
        }
        if (!rich || cps[i] != '<')
            continue;
        size_t j = i + 1;
        // Looks for the closing '>' within a bounded distance, so a text full of stray '<' does
        // not rescan the whole string for each. Meeting another '<' or a newline gives up: in "a <
        // b <b>" the first '<' is drawn and the second opens a tag.
        while (j < cps.size() && j < i + 256 && cps[j] != '>' && cps[j] != '<' && cps[j] != '\n')
            ++j;
        if (j >= cps.size() || cps[j] != '>')
            continue;
        std::string tag = Utf8(cps, i + 1, j);
        bool known = true;
        bool isQuad = false;
        float quadSize = 0, quadWidth = 1;
        float v = 0;
        Color color;
        // Each branch either changes the style state or leaves known to be cleared at the end. A
        // tag with a bad value, such as "<size=0>" or an unreadable colour, fails its condition,
        // falls through to the last branch and is drawn as text.
        if (tag == "b")
            ++st.bold;
        else if (tag == "/b")
            st.bold = std::max(0, st.bold - 1);
        else if (tag == "i")
            ++st.italic;
        else if (tag == "/i")
            st.italic = std::max(0, st.italic - 1);
        else if (tag.rfind("size=", 0) == 0 && ParseNumber(Unquote(tag.substr(5)), v) && v > 0)
            st.sizes.push_back(v * sizeRatio);
        else if (tag == "/size")
        {
            // A closing tag without an opening one is still hidden; it just has nothing to pop.
            if (!st.sizes.empty())
                st.sizes.pop_back();
        }
        else if (tag.rfind("color=", 0) == 0 && Color::TryParseHtmlString(Unquote(tag.substr(6)), color))
            st.colors.push_back(Color32(color));
        else if (tag == "/color")
        {
            if (!st.colors.empty())
                st.colors.pop_back();
        }
        else if (tag.rfind("material=", 0) == 0 || tag == "/material")
        {
        }
        else if (tag.rfind("quad", 0) == 0 && (tag.size() == 4 || tag[4] == ' ' || tag[4] == '/'))
        {
            isQuad = true;
            float s = 0;
            quadSize = ParseNumber(Attribute(tag, "size"), s) ? s * sizeRatio : baseSize;
            float w = 1;
            if (ParseNumber(Attribute(tag, "width"), w) && w > 0)
                quadWidth = w;
        }
        else
            known = false;
        if (!known)
            continue;
        // The tag's characters stay in the list as hidden items, which keeps later indices equal
        // to source positions. Items after i have not been visited yet, so their code points are
        // filled in here.
        for (size_t k = i; k <= j; ++k)
        {
            out[k].cp = cps[k];
            apply(out[k]);
            out[k].hidden = true;
        }
        if (isQuad)
        {
            // One item must stand for the box, so the '<' is made visible again and carries its
            // size, while the rest of the tag remains hidden.
            out[i].hidden = false;
            out[i].quad = true;
            out[i].size = quadSize;
            out[i].quadWidth = quadWidth;
        }
        // Leaves i on the '>', and the loop's increment then moves to the first character after
        // the tag.
        i = j;
    }
}

// Inverse of StyleBits. Bits let a tag add to the base style: italic text (2) inside "<b>" (1)
// gives 3, BoldAndItalic.
FontStyle ToStyle(int bits)
{
    switch (bits & 3)
    {
    case 1:
        return FontStyle::Bold;
    case 2:
        return FontStyle::Italic;
    case 3:
        return FontStyle::BoldAndItalic;
    default:
        return FontStyle::Normal;
    }
}

int StyleBits(FontStyle s)
{
    switch (s)
    {
    case FontStyle::Bold:
        return 1;
    case FontStyle::Italic:
        return 2;
    case FontStyle::BoldAndItalic:
        return 3;
    default:
        return 0;
    }
}

struct Metrics
{
    float ascent = 0, descent = 0, lineHeight = 0;
};

// Converts between canvas units and the whole-pixel sizes a font is rasterised at. It holds a
// plain font pointer, so the caller must keep the font alive while using it; a null font gives
// zero metrics and advances.
class Measurer
{
public:
    Measurer(Font* font, float scale) : font_(font), scale_(scale > 0 ? scale : 1) {}

    // Rounds to whole pixels and never goes below 1, which also keeps Unit from dividing by zero.
    int PixelSize(float size) const { return std::max(1, static_cast<int>(std::lround(size * scale_))); }

    // Units per font pixel for a size.
    float Unit(float size) const { return size / static_cast<float>(PixelSize(size)); }

    // The cache holds raw pixel metrics per pixel size. At scale 1, sizes 13.8 and 14.2 share the
    // entry for 14, and each is then scaled by its own Unit, so the result still follows the exact
    // size asked for.
    Metrics For(float size)
    {
        int px = PixelSize(size);
        auto it = cache_.find(px);
        if (it == cache_.end())
        {
            Metrics m;
            if (font_)
            {
                m.ascent = static_cast<float>(font_->GetAscent(px));
                m.descent = static_cast<float>(font_->GetDescent(px));
                m.lineHeight = static_cast<float>(font_->GetLineHeight(px));
            }
            it = cache_.emplace(px, m).first;
        }
        float u = Unit(size);
        return {it->second.ascent * u, it->second.descent * u, it->second.lineHeight * u};
    }

    // Needs the items from Parse and fills in what BreakLines and LineMetrics read. When the uvs
    // will be drawn, Prepare must run first.
    void Measure(std::vector<Item>& items)
    {
        for (Item& it : items)
        {
            it.advance = 0;
            it.hasGlyph = false;
            if (it.hidden || it.newline)
                continue;
            if (it.quad)
            {
                it.advance = it.size * it.quadWidth;
                continue;
            }
            it.px = PixelSize(it.size);
            if (!font_)
                continue;
            font_->GetCharacterInfo(it.cp, it.info, it.px, ToStyle(it.style));
            it.advance = static_cast<float>(it.info.advance) * Unit(it.size);
            // An empty uv box means there is nothing to draw, though the character may still
            // advance the pen, as a space does.
            it.hasGlyph = it.info.uv.width > 0 && it.info.uv.height > 0;
        }
    }

    // Rasterises every glyph first, so a growing atlas cannot leave earlier uvs of this text stale.
    void Prepare(const std::vector<Item>& items)
    {
        if (!font_)
            return;
        // The font takes one pixel size and one style per request, so characters are gathered
        // under that pair and each group is sent as a single string.
        std::map<std::pair<int, int>, std::vector<uint32_t>> groups;
        for (const Item& it : items)
            if (!it.hidden && !it.newline && !it.quad)
                groups[{PixelSize(it.size), it.style}].push_back(it.cp);
        for (auto& [key, cps] : groups)
            font_->RequestCharactersInTexture(Utf8(cps, 0, cps.size()), key.first, ToStyle(key.second));
    }

private:
    Font* font_;
    float scale_;
    std::map<int, Metrics> cache_;
};

// Greedy line breaking that remembers the last allowed break. With advances of 10 and a width of
// 40, "ab cd" overflows at 'd' and goes back to the break after the space, giving [0,3) and [3,5).
// No items give no lines, while text ending in '\n' gets an empty last line.
void BreakLines(const std::vector<Item>& items, float maxWidth, bool wrap, std::vector<Line>& lines)
{
    lines.clear();
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return;
    // lastBreak is the index where a new line could begin, or -1. prevVisible skips hidden items,
    // so a tag between two characters does not affect the rules about which pairs may be parted.
    int start = 0, lastBreak = -1, prevVisible = -1;
    float x = 0;
    for (int i = 0; i < n; ++i)
    {
        const Item& it = items[static_cast<size_t>(i)];
        if (it.newline)
        {
            Line l;
            l.begin = start;
            l.end = i + 1;
            lines.push_back(l);
            start = i + 1;
            x = 0;
            lastBreak = -1;
            prevVisible = -1;
            continue;
        }
        if (it.hidden)
            continue;
        const bool space = IsSpace(it.cp);
        if (prevVisible >= 0 && !space)
        {
            const Item& prev = items[static_cast<size_t>(prevVisible)];
            if ((IsCJK(it.cp) || IsCJK(prev.cp) || it.quad || prev.quad) && !NoBreakBefore(it.cp) &&
                !NoBreakAfter(prev.cp))
                lastBreak = i;
        }
        // x > 0 puts at least one character with a width on each line, however narrow the
        // rectangle, so breaking always moves forward. Spaces never trigger a break and hang past
        // the edge instead.
        if (wrap && !space && x > 0 && x + it.advance > maxWidth + 1e-3f)
        {
            int at = i;
            // Prefer the remembered break. Failing that, split the word here, but if this
            // character may not start a line, take the one before it down as well, provided that
            // does not empty the line.
            if (lastBreak > start)
                at = lastBreak;
            else if (NoBreakBefore(it.cp) && prevVisible > start)
                at = prevVisible;
            Line l;
            l.begin = start;
            l.end = at;
            lines.push_back(l);
            start = at;
            lastBreak = -1;
            x = 0;
            // Characters between the break and i now belong to the new line, so their widths are
            // counted again. In the "ab cd" example x restarts at 10 for the 'c' before 'd' is
            // added.
            for (int k = at; k < i; ++k)
                if (!items[static_cast<size_t>(k)].hidden && !items[static_cast<size_t>(k)].newline)
                    x += items[static_cast<size_t>(k)].advance;
        }
        x += it.advance;
        if (space)
            lastBreak = i + 1;
        prevVisible = i;
    }
    Line l;
    l.begin = start;
    l.end = n;
    lines.push_back(l);
}

// Uses the largest ascent and line height and the lowest descent among a line's characters, so one
// large word makes room for itself.
void LineMetrics(const std::vector<Item>& items, std::vector<Line>& lines, Measurer& m, float baseSize)
{
    for (Line& l : lines)
    {
        float width = 0, trailing = 0;
        bool any = false;
        Metrics lm;
        for (int k = l.begin; k < l.end; ++k)
        {
            const Item& it = items[static_cast<size_t>(k)];
            if (it.hidden || it.newline)
                continue;
            width += it.advance;
            // Sums the current run of spaces and resets at any other character, so only spaces at
            // the end remain. They are taken off the width, which keeps them from shifting centred
            // or right-aligned lines.
            trailing = IsSpace(it.cp) ? trailing + it.advance : 0;
            Metrics im;
            if (it.quad)
                im = {it.size, 0, it.size};
            else
                im = m.For(it.size);
            if (!any)
                lm = im;
            else
            {
                lm.ascent = std::max(lm.ascent, im.ascent);
                lm.descent = std::min(lm.descent, im.descent);
                lm.lineHeight = std::max(lm.lineHeight, im.lineHeight);
            }
            any = true;
        }
        // A blank line has no characters to measure, so it takes the height of the base size and
        // does not collapse to zero.
        if (!any)
            lm = m.For(baseSize);
        l.width = width - trailing;
        l.ascent = lm.ascent;
        l.descent = lm.descent;
        l.lineHeight = lm.lineHeight;
    }
}

struct Layout
{
    std::vector<Item> items;
    std::vector<Line> lines;
    float size = 14;
};

// The layout used for measuring. It leaves out Prepare because its callers read only line sizes,
// not uvs.
void BuildLayout(Layout& out, const std::string& text, bool rich, float size, float ratio, int style,
                 Measurer& m, float maxWidth, bool wrap)
{
    out.size = size;
    Parse(text, rich, size, ratio, style, out.items);
    m.Measure(out.items);
    BreakLines(out.items, maxWidth, wrap, out.lines);
    LineMetrics(out.items, out.lines, m, size);
}

float TotalHeight(const std::vector<Line>& lines, size_t count, float spacing)
{
    float h = 0;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        h += lines[i].lineHeight * spacing;
    return h;
}

float MaxWidth(const std::vector<Line>& lines)
{
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, l.width);
    return w;
}
} // namespace

Text::~Text() = default;

void Text::SetText(const std::string& t)
{
    if (t == text_)
        return;
    text_ = t;
    ++version_;
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> f)
{
    font_ = std::move(f);
    ++version_;
    SetVerticesDirty();
}

// An unchanged value returns early and costs no rebuild. Otherwise the version step discards the
// cached preferred sizes and the dirty mark asks for a new mesh; both are needed, as the two
// caches are independent.
#define TEXT_SETTER(Name, member)                                                                            \
    void Text::Name(decltype(member) v)                                                                      \
    {                                                                                                        \
        if (v == member)                                                                                     \
            return;                                                                                          \
        member = v;                                                                                          \
        ++version_;                                                                                          \
        SetVerticesDirty();                                                                                  \
    }
TEXT_SETTER(SetFontSize, fontSize_)
TEXT_SETTER(SetFontStyle, fontStyle_)
TEXT_SETTER(SetLineSpacing, lineSpacing_)
TEXT_SETTER(SetSupportRichText, richText_)
TEXT_SETTER(SetAlignment, alignment_)
TEXT_SETTER(SetHorizontalOverflow, horizontalOverflow_)
TEXT_SETTER(SetVerticalOverflow, verticalOverflow_)
TEXT_SETTER(SetResizeTextForBestFit, bestFit_)
TEXT_SETTER(SetResizeTextMinSize, minSize_)
TEXT_SETTER(SetResizeTextMaxSize, maxSize_)
#undef TEXT_SETTER

std::shared_ptr<Font> Text::ActiveFont() const
{
    return font_ ? font_ : Font::Default();
}

std::shared_ptr<Texture2D> Text::mainTexture() const
{
    auto f = ActiveFont();
    return f ? f->texture() : nullptr;
}

float Text::CurrentPixelScale() const
{
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// A new mesh is needed when the canvas scale changes the glyphs' pixel size, when the active font
// differs (the default font can change without SetFont), or when the atlas was rebuilt and moved
// the glyphs.
bool Text::NeedsRebuildFor(float pixelScale) const
{
    auto f = ActiveFont();
    return pixelScale != this->pixelScale() || f.get() != builtFont_ ||
           (f && ui_detail::FontGeneration(f.get()) != builtFontGeneration_);
}

void Text::ForceMeshUpdate()
{
    GetMesh(CurrentPixelScale());
}

int Text::CodePointIndex(const std::string& utf8, size_t byteOffset)
{
    int n = 0;
    // Counts the bytes before the offset that are not UTF-8 continuation bytes. If a three-byte
    // character follows 'a', offset 4 counts the 'a' and one lead byte and returns 2. An offset
    // past the end returns the number of code points.
    for (size_t i = 0; i < utf8.size() && i < byteOffset; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

float Text::preferredWidth()
{
    float scale = CurrentPixelScale();
    if (prefWidthVersion_ == version_ && prefScale_ == scale)
        return prefWidth_;
    auto f = ActiveFont();
    ui_detail::WatchFont(f);
    Measurer m(f.get(), scale);
    Layout l;
    // Wrapping is off, so the width of 0 is ignored and lines end only at '\n'. The plain font
    // size is used even when best fit is on.
    BuildLayout(l, text_, richText_, static_cast<float>(fontSize_), 1.0f, StyleBits(fontStyle_), m, 0, false);
    prefWidth_ = MaxWidth(l.lines);
    prefWidthVersion_ = version_;
    prefScale_ = scale;
    return prefWidth_;
}

float Text::preferredHeight()
{
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    float scale = CurrentPixelScale();
    if (prefHeightVersion_ == version_ && prefHeightForWidth_ == width && prefScale_ == scale)
        return prefHeight_;
    auto f = ActiveFont();
    ui_detail::WatchFont(f);
    Measurer m(f.get(), scale);
    Layout l;
    // Lays out in the rectangle's present width, so that width is part of the cache key. Lines are
    // all counted, whatever the vertical overflow mode would drop.
    BuildLayout(l, text_, richText_, static_cast<float>(fontSize_), 1.0f, StyleBits(fontStyle_), m, width,
                horizontalOverflow_ == HorizontalWrapMode::Wrap);
    prefHeight_ = TotalHeight(l.lines, l.lines.size(), lineSpacing_);
    prefHeightVersion_ = version_;
    prefHeightForWidth_ = width;
    prefScale_ = scale;
    return prefHeight_;
}

void Text::OnPopulateMesh(VertexHelper& vh)
{
    PopulateMeshFrom(text_, vh);
}

namespace
{
// Compares representations, not values: a NaN matches itself, so it cannot defeat reuse for good,
// and 0 and -0 count as different, which at worst costs one extra layout.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const Rect& a, const Rect& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.width, b.width) && SameBits(a.height, b.height);
}
} // namespace

// A setting that influences positions or uvs must be compared here and stored in KeepLayout; one
// that is missed would leave old quads on screen after it changes.
bool Text::LaidOutFrom(const std::string& source, const std::shared_ptr<Font>& font, uint64_t generation) const
{
    const KeptLayout& k = kept_;
    return k.valid && k.generation == generation && k.fontSize == fontSize_ && k.minSize == minSize_ &&
           k.maxSize == maxSize_ && k.fontStyle == fontStyle_ && SameBits(k.lineSpacing, lineSpacing_) &&
           SameBits(k.pixelScale, pixelScale()) && k.richText == richText_ && k.bestFit == bestFit_ &&
           k.alignment == alignment_ && k.horizontalOverflow == horizontalOverflow_ &&
           k.verticalOverflow == verticalOverflow_ && SameBits(k.rect, builtRect()) && k.source == source &&
           !k.font.expired() && k.font.lock() == font;
}

// Copies the vertices from firstVertex on, since the helper may already have held others. The
// matching ownColor entries are not set here: PopulateMeshFrom has filled them while drawing.
void Text::KeepLayout(const std::string& source, const std::shared_ptr<Font>& font, uint64_t generation,
                      const VertexHelper& vh, int firstVertex)
{
    KeptLayout& k = kept_;
    k.valid = true;
    k.source = source;
    k.font = font;
    k.generation = generation;
    k.fontSize = fontSize_;
    k.minSize = minSize_;
    k.maxSize = maxSize_;
    k.fontStyle = fontStyle_;
    k.lineSpacing = lineSpacing_;
    k.pixelScale = pixelScale();
    k.richText = richText_;
    k.bestFit = bestFit_;
    k.alignment = alignment_;
    k.horizontalOverflow = horizontalOverflow_;
    k.verticalOverflow = verticalOverflow_;
    k.rect = builtRect();
    k.vertices.assign(vh.vertices().begin() + firstVertex, vh.vertices().end());
}

void Text::PopulateMeshFrom(const std::string& source, VertexHelper& vh)
{
    auto font = ActiveFont();
    ui_detail::WatchFont(font);
    // Read before any glyph is requested, so that comparing it with the value after drawing shows
    // whether this layout rebuilt the atlas.
    const uint64_t generation = font ? ui_detail::FontGeneration(font.get()) : 0;
    if (font && !source.empty() && LaidOutFrom(source, font, generation))
    {
        // The same layout to the bit: lines, characters and sizes stand; only the colour moves.
        builtFont_ = font.get();
        builtFontGeneration_ = generation;
        const Color32 base(color_);
        const std::vector<UIVertex>& kept = kept_.vertices;
        // Entry q of ownColor goes with vertices 4q to 4q+3. Quads coloured by a tag keep their
        // colour, and lines_, chars_ and visibleCount_ are left as the earlier layout set them.
        for (size_t q = 0; q < kept_.ownColor.size(); ++q)
        {
            UIVertex quad[4] = {kept[4 * q], kept[4 * q + 1], kept[4 * q + 2], kept[4 * q + 3]};
            if (!kept_.ownColor[q])
                for (UIVertex& v : quad)
                    v.color = base;
            vh.AddUIVertexQuad(quad);
        }
        return;
    }
    // Dropped before the early return below, so a text that becomes empty or loses its font does
    // not keep a layout that no longer matches lines_ and chars_.
    kept_.valid = false;
    kept_.ownColor.clear();
    lines_.clear();
    chars_.clear();
    visibleCount_ = 0;
    // Recorded even when there is no font, so that NeedsRebuildFor finds null equal to null and
    // does not ask for a rebuild each time.
    builtFont_ = font.get();
    builtFontGeneration_ = generation;
    usedSize_ = fontSize_;
    if (!font || source.empty())
        return;
    const int firstVertex = vh.currentVertCount();

    const Rect r = builtRect();
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    const bool truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
    const int style = StyleBits(fontStyle_);
    Measurer m(font.get(), pixelScale());

    Layout layout;
    float size = static_cast<float>(fontSize_);
    if (bestFit_)
    {
        // Binary search for the largest whole size that fits both ways, taking it that smaller
        // sizes fit if a larger one does. From 10 to 40 it tries 25; if that is too big it tries
        // 17, and if that fits, 21. best starts at the minimum, which is used when nothing fits.
        int lo = std::max(1, minSize_), hi = std::max(lo, maxSize_), best = lo;
        while (lo <= hi)
        {
            int mid = (lo + hi) / 2;
            Layout probe;
            BuildLayout(probe, source, richText_, static_cast<float>(mid),
                        static_cast<float>(mid) / fontSize_, style, m, r.width, wrap);
            bool fits = TotalHeight(probe.lines, probe.lines.size(), lineSpacing_) <= r.height + 0.01f &&
                        MaxWidth(probe.lines) <= r.width + 0.01f;
            if (fits)
            {
                best = mid;
                lo = mid + 1;
            }
            else
                hi = mid - 1;
        }
        size = static_cast<float>(best);
        usedSize_ = best;
    }
    const float ratio = fontSize_ > 0 ? size / static_cast<float>(fontSize_) : 1.0f;
    Parse(source, richText_, size, ratio, style, layout.items);
    // Order matters: Prepare settles the atlas, and Measure then reads the uvs that will be drawn.
    m.Prepare(layout.items);
    m.Measure(layout.items);
    // Rasterising may have grown the atlas: these uvs are of the grown one.
    builtFontGeneration_ = ui_detail::FontGeneration(font.get());
    BreakLines(layout.items, r.width, wrap, layout.lines);
    LineMetrics(layout.items, layout.lines, m, size);

    size_t keep = layout.lines.size();
    if (truncate)
    {
        // Keeps whole lines from the top. With a height of 50 and lines of 20 the sums are 20, 40
        // and 60, so two stay. If even the first is too tall, keep is 0 and nothing is drawn.
        float h = 0;
        keep = 0;
        for (auto& l : layout.lines)
        {
            h += l.lineHeight * lineSpacing_;
            if (h > r.height + 0.01f)
                break;
            ++keep;
        }
    }
    // Only kept lines count, so middle and lower alignment place what is actually drawn.
    const float total = TotalHeight(layout.lines, keep, lineSpacing_);
    const int a = static_cast<int>(alignment_);
    // TextAnchor lists three columns for each of three rows. LowerCenter is 7: 7 % 3 = 1 gives
    // 0.5, the middle, and 7 / 3 = 2 gives the lower row. Reordering the enum would break this.
    const float hAlign = (a % 3) * 0.5f;
    const int vRow = a / 3;
    float top = vRow == 0 ? r.yMax() : vRow == 1 ? r.center().y + total * 0.5f : r.yMin() + total;

    // Sized for the whole source, so characters on dropped lines can still be indexed and hold
    // default values.
    chars_.assign(layout.items.size(), UICharInfo());
    const Color32 base(color_);
    // Four vertices at one point draw nothing but hold the character's place in the mesh. Spaces
    // take this path too, as do tags and newlines.
    auto degenerate = [&](float x, float y, Color32 c)
    {
        UIVertex q[4];
        for (auto& v : q)
            v = UIVertex::Make(Vector3(x, y, 0), c, Vector2::zero());
        vh.AddUIVertexQuad(q);
    };
    for (size_t li = 0; li < keep; ++li)
    {
        const Line& line = layout.lines[li];
        UILineInfo info;
        info.startCharIdx = line.begin;
        info.height = line.lineHeight * lineSpacing_;
        info.topY = top;
        lines_.push_back(info);
        // y grows upwards, so the baseline lies below the top of the line. Extra line spacing
        // therefore appears under a line and not above it.
        const float baseline = top - line.ascent;
        float pen = r.xMin() + (r.width - line.width) * hAlign;
        for (int k = line.begin; k < line.end; ++k)
        {
            const Item& it = layout.items[static_cast<size_t>(k)];
            Color32 c = it.hasColor ? it.color : base;
            // Exactly one entry per item, matching the one quad added by whichever branch runs
            // below. The recolouring path relies on this pairing.
            kept_.ownColor.push_back(it.hasColor ? 1 : 0);
            chars_[static_cast<size_t>(k)].cursorPos = Vector2(pen, baseline);
            chars_[static_cast<size_t>(k)].charWidth = it.advance;
            if (it.quad)
            {
                float s = it.size;
                float w = s * it.quadWidth;
                UIVertex q[4] = {UIVertex::Make(Vector3(pen, baseline + s, 0), c, Vector2(0, 1)),
                                 UIVertex::Make(Vector3(pen + w, baseline + s, 0), c, Vector2(0, 1)),
                                 UIVertex::Make(Vector3(pen + w, baseline, 0), c, Vector2(0, 1)),
                                 UIVertex::Make(Vector3(pen, baseline, 0), c, Vector2(0, 1))};
                vh.AddUIVertexQuad(q);
                ++visibleCount_;
            }
            else if (it.hasGlyph)
            {
                // Glyph boxes come in font pixels relative to the pen and baseline; u turns them
                // into canvas units.
                const float u = m.Unit(it.size);
                const CharacterInfo& g = it.info;
                float x0 = pen + g.minX * u, x1 = pen + g.maxX * u;
                float y0 = baseline + g.minY * u, y1 = baseline + g.maxY * u;
                UIVertex q[4] = {UIVertex::Make(Vector3(x0, y1, 0), c, Vector2(g.uv.xMin(), g.uv.yMax())),
                                 UIVertex::Make(Vector3(x1, y1, 0), c, Vector2(g.uv.xMax(), g.uv.yMax())),
                                 UIVertex::Make(Vector3(x1, y0, 0), c, Vector2(g.uv.xMax(), g.uv.yMin())),
                                 UIVertex::Make(Vector3(x0, y0, 0), c, Vector2(g.uv.xMin(), g.uv.yMin()))};
                vh.AddUIVertexQuad(q);
                ++visibleCount_;
            }
            else
                degenerate(pen, baseline, c);
            if (!it.hidden && !it.newline)
                pen += it.advance;
        }
        top -= line.lineHeight * lineSpacing_;
    }
    // An atlas grown while laying out leaves the uvs read before it stale: such a layout is not kept.
    if (builtFontGeneration_ == generation)
        KeepLayout(source, font, generation, vh, firstVertex);
}
} // namespace engine
