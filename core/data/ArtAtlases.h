#pragma once
// The sprite atlases drawn in assets-src/art and packed by tools/art/build.py; docs/art.md lists
// every sprite of each.
namespace ArtAtlases
{
// The merge board: "Tank" + tank id + "_" + level, the locked cell "+", the boxes "box1" to "box3";
// also the drones "Drone" + id.
inline constexpr const char* Merge = "UI/Atlas/Merge";
// Shared icons, panels and buttons: currencies "coin", "coinbig", "diamond", "diamondbig"; boxes
// "rewardbox" + box id; "frag" + fragment id; rank badges "rank" + level; the wheel's icon names;
// the bulls "green bull", "yellow bull", "blue bull"; "white", "red_dot"; nine-sliced "panel",
// "btn_yellow" and the other buttons; "switch_on", "switch_off"; the chapter screen's enemy portraits
// (map_intro "img"), box frames and marks.
inline constexpr const char* Common = "UI/Atlas/Common";
// Skill icons named by skill id, "1" to "40".
inline constexpr const char* SkillIcons = "UI/Game/SkillIcons";
// The garages' own icons: the five tank parts "part_shell" ... "part_engine", the stat icons
// "stat_" + stat, the part slot's "upgrade_badge", and the drone skills "DroneSkill" + skill kind.
inline constexpr const char* Garage = "UI/Atlas/Garage";
} // namespace ArtAtlases
