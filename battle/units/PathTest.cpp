/*
 * Starts a single path tween at the first frame and leaves the rest to the tween system; without a
 * PathCollect it logs a warning and does nothing.
 */
#include "battle/units/PathTest.h"

#include "core/services/utils/PathCollect.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(PathTest);

using namespace engine;

void PathTest::Start()
{
    PathCollect* path = GetComponent<PathCollect>();
    if (!path)
    {
        Debug::LogWarning("PathTest: " + gameObject()->name + " has no PathCollect; it stays put");
        return;
    }
    PathOptions options;
    options.type = PathType::Linear;
    options.orientToPath = true;
    options.lookAhead = kLookAhead;
    // kDuration covers the whole path whatever its length, so a 12 unit path is flown at 4 units
    // per second.
    TweenPath(transform(), path->worldPath(), kDuration, options);
}
