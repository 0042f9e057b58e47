#pragma once
// "UIDemo": a scene built in code that shows the canvas system at work (a button that counts clicks,
// an item dragged onto a slot and found there by its 2D collider, fills, a clipped scrolling list,
// a toggle, Chinese and English text). The automation script tests/scripts/ui_demo.txt (run by
// treadline_demo) and the golden image tests/golden/ui_demo.png drive it.
//
// Paths: /Canvas/Panel/PlayButton (clicking it shows /Canvas/Panel/Clicked and counts in
// /Canvas/Panel/Status), /Canvas/Panel/Item (drag it onto /Canvas/Panel/Slot: it becomes
// /Canvas/Panel/Slot/Item), /Canvas/Panel/List, /Canvas/Panel/Sound.
namespace engine
{
inline constexpr const char* kUIDemoScene = "UIDemo";
void RegisterUIDemoScene();
} // namespace engine
