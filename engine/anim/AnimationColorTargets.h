#pragma once
// Where "color" and "alpha" curves read and write the colour of an object. Accessors registered here
// are asked first, latest first (the UI registers its graphics and canvas groups this way); then the
// built-in ones: a SpriteRenderer's colour, else the "_Color" of the object's renderers' own materials.
#include <functional>

#include "engine/math/Color.h"

namespace engine
{
class GameObject;

struct ColorAccessor
{
    // Both return false when the object has nothing of theirs to colour.
    std::function<bool(GameObject& object, Color& out)> get;
    std::function<bool(GameObject& object, const Color& value)> set;
};

class AnimationColorTargets
{
public:
    static void Register(ColorAccessor accessor);
    // False when nothing on the object has a colour.
    static bool Get(GameObject& object, Color& out);
    static bool Set(GameObject& object, const Color& value);
};
} // namespace engine
