#pragma once
// PexConfig: reads a Particle Designer description in its XML form (.pex: <particleEmitterConfig>
// with one element per value, e.g. <maxParticles value="500"/>, <gravity x="0" y="-50"/>,
// <startColor red= green= blue= alpha=/>) into a Particle2DConfig. The image is not loaded.
#include <string>

#include "core/widgets/visual/Particle2DConfig.h"

class PexConfig
{
public:
    // False (logged, out unchanged) when the text is not such a description. Values it lacks keep
    // what out holds.
    static bool Parse(const std::string& xml, Particle2DConfig& out);
};
