#pragma once
// Where "color" and "alpha" curves read and write the colour of an object. Accessors registered here
// are asked first, latest first; then the built-in ones: a UI graphic's colour (an Image, a Text),
// else a SpriteRenderer's colour, else the "_Color" of the object's renderers' own materials.
#include <cstdint>
#include <functional>

#include "engine/math/Color.h"

namespace engine
{
class GameObject;
class Graphic;
class Material;
class Renderer;
class SpriteRenderer;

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

// The same reads and writes for a caller that colours one object every frame (an animator's
// curve): what holds the colour is found once and kept while the object's components stay the
// same (GameObject::componentsRevision, unique across objects, so a target handed another object
// looks again), instead of searching them at every read. With registered accessors every call asks
// them, as AnimationColorTargets does.
class ColorTarget
{
public:
    bool Get(GameObject& object, Color& out);
    bool Set(GameObject& object, const Color& value);

    // The colour revision of the material the last Get read the colour from; 0 when it read none,
    // or when a Set came after it.
    uint64_t readRevision() const { return readRevision_; }
    // True when a Get now would read the object's colour from a material at that colour revision
    // (so the same colour as then): the revision is the one the last Get read, and there are no
    // registered accessors, the same components, the same first material of the first renderer
    // (Renderer::materialsRevision) and its "_Color" unchanged since (Material::colorRevision).
    // Asked for every kept colour of every animator each frame: defined inline in
    // AnimationColorTargetsInline.h, which its callers include.
    inline bool StillReads(GameObject& object, uint64_t revision) const;

private:
    void Find(GameObject& object);

    // What StillReads asks first, together.
    uint64_t readRevision_ = 0;
    uint64_t componentsRevision_ = 0;
    Renderer* renderer_ = nullptr; // the first renderer
    // Its first material when the last Get read one, and its materials' revision then: while that
    // stands, the material is still its first (and alive), read without the renderer's list.
    const Material* material_ = nullptr;
    uint64_t materialsRevision_ = 0;
    Graphic* graphic_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
    bool found_ = false;
    bool severalRenderers_ = false;
};
} // namespace engine
