#pragma once
// Builders the animator tests share: a curve from (time, values) keys, as a clip file would hold it.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace animtest
{
using Keys = std::vector<std::pair<float, std::vector<float>>>;

// A curve on the object at path (relative to the animator, "" for its own) writing property.
inline engine::AnimationCurve Curve(const std::string& path, const std::string& property, const Keys& keys,
                                    const std::string& interpolation = "")
{
    engine::AnimationCurve c;
    c.path = path;
    c.property = property;
    c.interpolation = interpolation;
    for (auto& [t, values] : keys)
    {
        engine::Keyframe k;
        k.time = t;
        for (float v : values)
            k.value.v[k.value.count++] = v;
        c.keys.push_back(k);
    }
    return c;
}
} // namespace animtest
