#pragma once
// Light: a directional light shining along its transform's forward. The brightest enabled one lights
// the scene. RenderSettings: the ambient colour added to every lit surface.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine
{
enum class LightType
{
    Spot = 0,
    Directional = 1,
    Point = 2,
};

class Light : public Behaviour
{
public:
    ~Light() override;

    // Only directional lights light the scene; other types are kept for scene data.
    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float v) { intensity_ = v; }

    // The light used for drawing: the brightest enabled directional light; null when none.
    static Light* main();

    template <class A> void Fields(A& a)
    {
        a("lightType", type_); // "type" names the component in files
        a("color", color_);
        a("intensity", intensity_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity_ = 1;
    bool registered_ = false;
};

class RenderSettings
{
public:
    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    static void ResetToDefaults();
};
} // namespace engine
