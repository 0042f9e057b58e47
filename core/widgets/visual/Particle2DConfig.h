#pragma once
// Parameters of a 2D particle effect, in the Particle Designer emitter model: a gravity emitter
// (particles fly from the emitter under gravity, radial and tangential acceleration) or a radial one
// (particles circle the emitter between a start and an end radius). Every value has a variance: a
// particle takes value + variance x r with r uniform in -1..1. Sizes are pixels, angles radians,
// y points up.
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

enum class Particle2DEmitterType
{
    GRAVITY = 0,
    RADIAL = 1,
};

struct Particle2DConfig
{
    // The particle image: the sprite's region of its texture, else the whole texture.
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<engine::Texture2D> texture;

    Particle2DEmitterType emitterType = Particle2DEmitterType::GRAVITY;
    int maxParticles = 500;
    float emitterXVariance = 0;
    float emitterYVariance = 0;
    float defaultDuration = 1;
    bool isLooop = true;

    float lifespan = 2;
    float lifespanVariance = 1.9f;
    float startSize = 70;
    float startSizeVariance = 49.53f;
    float endSize = 10;
    float endSizeVariance = 5;
    float emitAngle = -4.7123f;
    float emitAngleVariance = -0.0349f;
    float startRotation = 0;
    float startRotationVariance = 0;
    bool enableEndRotation = true;
    float endRotation = 0;
    float endRotationVariance = 0;

    // Gravity emitter.
    float speed = 100;
    float speedVariance = 30;
    float gravityX = 0;
    float gravityY = 0;
    float radialAcceleration = 0;
    float radialAccelerationVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelerationVariance = 0;

    // Radial emitter.
    float maxRadius = 100;
    float maxRadiusVariance = 0;
    float minRadius = 0;
    float minRadiusVariance = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVariance = 0;

    engine::Color startColor{1, 0.3593508f, 0, 0.61960787f};
    engine::Color startColorVariance{0, 0, 0, 0};
    engine::Color endColor{1, 0.3593508f, 0, 1};
    engine::Color endColorVariance{0, 0, 0, 0};
    bool enableLifeColor = false;
    engine::ParticleGradient lifeColors;

    // Width and height in pixels of the particle image (1 x 1 without one).
    float ImageWidth() const;
    float ImageHeight() const;
    // The texture the image lives in (the sprite's, else texture).
    std::shared_ptr<engine::Texture2D> ImageTexture() const;
    // The image's rectangle in uv space.
    engine::Rect ImageUV() const;

    template <class A> void Fields(A& a)
    {
        a("sprite", sprite);
        a("texture", texture);
        a("emitterType", emitterType);
        a("maxParticles", maxParticles);
        a("emitterXVariance", emitterXVariance);
        a("emitterYVariance", emitterYVariance);
        a("defaultDuration", defaultDuration);
        a("isLooop", isLooop);
        a("lifespan", lifespan);
        a("lifespanVariance", lifespanVariance);
        a("startSize", startSize);
        a("startSizeVariance", startSizeVariance);
        a("endSize", endSize);
        a("endSizeVariance", endSizeVariance);
        a("emitAngle", emitAngle);
        a("emitAngleVariance", emitAngleVariance);
        a("startRotation", startRotation);
        a("startRotationVariance", startRotationVariance);
        a("enableEndRotation", enableEndRotation);
        a("endRotation", endRotation);
        a("endRotationVariance", endRotationVariance);
        a("speed", speed);
        a("speedVariance", speedVariance);
        a("gravityX", gravityX);
        a("gravityY", gravityY);
        a("radialAcceleration", radialAcceleration);
        a("radialAccelerationVariance", radialAccelerationVariance);
        a("tangentialAcceleration", tangentialAcceleration);
        a("tangentialAccelerationVariance", tangentialAccelerationVariance);
        a("maxRadius", maxRadius);
        a("maxRadiusVariance", maxRadiusVariance);
        a("minRadius", minRadius);
        a("minRadiusVariance", minRadiusVariance);
        a("rotatePerSecond", rotatePerSecond);
        a("rotatePerSecondVariance", rotatePerSecondVariance);
        a("startColor", startColor);
        a("startColorVariance", startColorVariance);
        a("endColor", endColor);
        a("endColorVariance", endColorVariance);
        a("enableLifeColor", enableLifeColor);
        a("lifeColors", lifeColors);
    }
};
