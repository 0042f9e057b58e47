#pragma once
// CameraPose: what a camera-to-somewhere mapping was read from, to keep the mapping while nothing
// it depends on changes. It records the screen size, each camera's lens and viewport, and each
// transform from the given ones up to their roots (which one, and its local values). A mapping
// read from equal inputs, bit for bit, is the same mapping, so Same() answering true means the kept
// mapping gives exactly what reading the cameras again would.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

class CameraPose
{
public:
    // A camera stands for its lens and its transform chain; a null camera is recorded as absent.
    bool Same(std::initializer_list<const engine::Camera*> cameras,
              std::initializer_list<const engine::Transform*> chains) const;
    void Read(std::initializer_list<const engine::Camera*> cameras,
              std::initializer_list<const engine::Transform*> chains);

private:
    struct Lens
    {
        const engine::Camera* camera = nullptr;
        // The camera's lens revision when the values were read: while it stands (and the screen
        // size with it) the values do too, so they are not read again.
        uint64_t revision = 0;
        bool orthographic = false;
        float values[9] = {};
    };
    struct Link
    {
        const engine::Transform* t = nullptr; // null ends a chain
        engine::Vector3 position, scale;
        engine::Quaternion rotation;
    };
    static Lens LensOf(const engine::Camera* c);
    static bool SameLens(const Lens& a, const Lens& b);
    // Whether c's lens reads as kept (the screen size checked apart); a lens found equal under a
    // newer revision takes that revision.
    static bool StillLens(Lens& kept, const engine::Camera* c);
    bool SameChain(size_t& i, const engine::Transform* t) const;
    void ReadChain(const engine::Transform* t);

    bool _read = false;
    int _screenWidth = 0, _screenHeight = 0;
    mutable std::vector<Lens> _lenses;
    std::vector<Link> _links;
};
