/*
 * Turns a flat map of named numbers into a particle configuration. The parsers lower-case their
 * keys with Lower and then call Apply, which looks up each known key and converts units and signs
 * as it copies. Unknown keys are ignored without a message, so a misspelt one has no effect.
 */
#include "core/widgets/visual/ParticleDesignerValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace particle_designer
{
std::string Lower(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

namespace
{
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// Overwrites out only when the key exists and its number is finite. The factor applies to the
// value read, never to the one kept.
void Take(const Values& v, const char* key, float& out, float factor = 1)
{
    auto it = v.find(key);
    if (it != v.end() && std::isfinite(it->second))
        out = it->second * factor;
}

void TakeColor(const Values& v, const std::string& key, engine::Color& out)
{
    // The prefix and channel form the key, as in "startcolor" + "red". Channels are independent,
    // so a missing alpha keeps the old alpha.
    Take(v, (key + "red").c_str(), out.r);
    Take(v, (key + "green").c_str(), out.g);
    Take(v, (key + "blue").c_str(), out.b);
    Take(v, (key + "alpha").c_str(), out.a);
}
} // namespace

void Apply(const Values& v, Particle2DConfig& c)
{
    // Seeded with the current type so that a missing key keeps it. Only exactly 1 selects RADIAL;
    // any other number gives GRAVITY.
    float type = static_cast<float>(c.emitterType);
    Take(v, "emittertype", type);
    c.emitterType = type == 1 ? Particle2DEmitterType::RADIAL : Particle2DEmitterType::GRAVITY;
    float maxParticles = static_cast<float>(c.maxParticles);
    Take(v, "maxparticles", maxParticles);
    // Clamped while still a float, because converting one outside the int range is undefined. For
    // example, -5 becomes 0 and 2e9 becomes 1000000.
    c.maxParticles = static_cast<int>(std::clamp(maxParticles, 0.0f, 1e6f));

    auto it = v.find("duration");
    if (it != v.end() && std::isfinite(it->second))
    {
        // The designer's -1 (or anything not positive) means "for ever".
        c.isLooop = it->second <= 0;
        // A looping description leaves defaultDuration as it was.
        if (!c.isLooop)
            c.defaultDuration = it->second;
    }

    Take(v, "sourcepositionvariancex", c.emitterXVariance);
    Take(v, "sourcepositionvariancey", c.emitterYVariance);
    Take(v, "particlelifespan", c.lifespan);
    Take(v, "particlelifespanvariance", c.lifespanVariance);
    Take(v, "startparticlesize", c.startSize);
    Take(v, "startparticlesizevariance", c.startSizeVariance);
    Take(v, "finishparticlesize", c.endSize);
    Take(v, "finishparticlesizevariance", c.endSizeVariance);
    // An angle of 270 degrees becomes about -4.712 radians. Negating a variance does not alter the
    // spread, as its random factor is symmetric around 0.
    Take(v, "angle", c.emitAngle, -kDeg2Rad);
    Take(v, "anglevariance", c.emitAngleVariance, -kDeg2Rad);
    Take(v, "rotationstart", c.startRotation, -kDeg2Rad);
    Take(v, "rotationstartvariance", c.startRotationVariance, -kDeg2Rad);
    Take(v, "rotationend", c.endRotation, -kDeg2Rad);
    Take(v, "rotationendvariance", c.endRotationVariance, -kDeg2Rad);

    Take(v, "speed", c.speed);
    Take(v, "speedvariance", c.speedVariance);
    Take(v, "gravityx", c.gravityX);
    Take(v, "gravityy", c.gravityY, -1);
    Take(v, "radialacceleration", c.radialAcceleration);
    // The two acceleration variance keys are spelt with "accel", unlike their base keys, and must
    // match the files exactly.
    Take(v, "radialaccelvariance", c.radialAccelerationVariance);
    Take(v, "tangentialacceleration", c.tangentialAcceleration, -1);
    Take(v, "tangentialaccelvariance", c.tangentialAccelerationVariance, -1);

    Take(v, "maxradius", c.maxRadius);
    Take(v, "maxradiusvariance", c.maxRadiusVariance);
    Take(v, "minradius", c.minRadius);
    Take(v, "minradiusvariance", c.minRadiusVariance);
    Take(v, "rotatepersecond", c.rotatePerSecond, -kDeg2Rad);
    Take(v, "rotatepersecondvariance", c.rotatePerSecondVariance, -kDeg2Rad);

    TakeColor(v, "startcolor", c.startColor);
    TakeColor(v, "startcolorvariance", c.startColorVariance);
    TakeColor(v, "finishcolor", c.endColor);
    TakeColor(v, "finishcolorvariance", c.endColorVariance);
}
} // namespace particle_designer
