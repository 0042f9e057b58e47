#pragma once
// Whether a label reads on the card it lies on: by its own colour, or by an outline that stands out
// from the card (3:1, the usual least contrast for large text, by relative luminance).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Text.h"

namespace legibility
{
inline float Luminance(const engine::Color& c)
{
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

inline float Contrast(const engine::Color& a, const engine::Color& b)
{
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

constexpr float kLeast = 3.0f;

// Empty when `text` reads on `card`, else what a player would see.
inline std::string WhyUnreadable(const engine::Text& text, const engine::Color& card)
{
    const float own = Contrast(text.color(), card);
    if (own >= kLeast)
        return "";
    auto* outline = text.gameObject()->GetComponent<engine::Outline>();
    if (outline && outline->isActiveAndEnabled() && Contrast(outline->effectColor(), card) >= kLeast)
        return "";
    char buf[160];
    std::snprintf(buf, sizeof buf, "'%s' stands out %.2f:1 from its card and has no outline that does", text.text().c_str(),
                  own);
    return buf;
}
} // namespace legibility
