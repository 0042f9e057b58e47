#pragma once
// Shared by PexConfig and PlistConfig: a Particle Designer description flattened into lower-case
// keys ("maxparticles", "startcolorred", "sourcepositionvariancex"...) and mapped onto the record.
#include <map>
#include <string>

#include "core/widgets/visual/Particle2DConfig.h"

namespace particle_designer
{
using Values = std::map<std::string, float>;

std::string Lower(std::string s);
// Designer files draw y down with angles in degrees; the record is y up in radians, so angles,
// spins, tangential acceleration and gravity y change sign. Keys not present keep the record's value.
void Apply(const Values& values, Particle2DConfig& out);
} // namespace particle_designer
