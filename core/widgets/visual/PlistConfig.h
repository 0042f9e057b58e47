#pragma once
// PlistConfig: reads a Particle Designer description in its property-list form (<plist><dict> of
// <key>name</key><real|integer|string>value</...> pairs) into a Particle2DConfig. The image (and
// any embedded image data) is not loaded.
#include <string>

#include "core/widgets/visual/Particle2DConfig.h"

class PlistConfig
{
public:
    // False (logged, out unchanged) when the text is not such a description. Values it lacks keep
    // what out holds.
    static bool Parse(const std::string& xml, Particle2DConfig& out);
};
