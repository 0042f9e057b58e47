#pragma once
// The sprite atlases drawn in assets-src/art and packed by tools/art/build.py; docs/art.md lists
// every sprite of each.
namespace ArtAtlases
{
// The merge board: "Tank" + tank id + "_" + level, the locked cell "+", the boxes "box1" to "box3".
inline constexpr const char* Merge = "UI/Atlas/Merge";
// Shared icons of the home screens and popups (the bulls "green bull", "yellow bull", "blue bull", ...).
inline constexpr const char* Common = "UI/Atlas/Common";
} // namespace ArtAtlases
