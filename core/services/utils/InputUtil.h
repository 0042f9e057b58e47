#pragma once
// InputUtil: whether a pointer is over the user interface, so touches meant for a button do not
// also steer the hero or drag the home view.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Canvas;
}

class InputUtil
{
public:
    InputUtil() = delete;

    // Makes every pointer test answer true (a debugging switch; nothing in the game sets it).
    static inline bool isOnUI = false;

    // isOnUI, or else IsPointerOverUI().
    static bool CheckMouseOnUI();
    // No event system: false. No touches: whether the mouse is over a UI element. With touches:
    // true as soon as one finger is; else whether a raycast of all UI at the pointer hits anything.
    static bool IsPointerOverUI();
    // Whether the canvas's own raycaster hits anything at screenPosition (isOnUI: true; no event
    // system, canvas or raycaster: false).
    static bool IsPointerOverUI(engine::Canvas* canvas, const engine::Vector2& screenPosition);

private:
    // Reused between calls so a test per touch allocates nothing.
    static inline std::vector<engine::RaycastResult> m_list;
};
