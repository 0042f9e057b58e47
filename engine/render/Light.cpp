/*
 * Keeps enabled lights in RenderWorld's list and picks the main one by scanning it at each call,
 * so a changed type or intensity counts at once. The ambient colour is a single shared value.
 */
#include "engine/render/Light.h"

#include "engine/core/App.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/RenderWorld.h"

namespace engine
{
REGISTER_COMPONENT(Light);

namespace
{
constexpr Color kDefaultAmbient{0.42f, 0.44f, 0.48f, 1};

Color& Ambient()
{
    static Color c = kDefaultAmbient;
    return c;
}
} // namespace

Light::~Light()
{
    // True between OnEnable and OnDisable, so a light destroyed while enabled leaves no dangling
    // pointer in the list.
    if (registered_)
        RenderWorld::Remove(RenderWorld::Get().lights, this);
}

void Light::OnEnable()
{
    RenderWorld::Add(RenderWorld::Get().lights, this);
    registered_ = true;
}

void Light::OnDisable()
{
    RenderWorld::Remove(RenderWorld::Get().lights, this);
    registered_ = false;
}

Light* Light::main()
{
    Light* best = nullptr;
    // The comparison is strict: of two lights with equal intensity, the one listed first stays.
    for (Light* l : RenderWorld::Get().lights)
        if (l->type_ == LightType::Directional && l->isActiveAndEnabled() &&
            (!best || l->intensity_ > best->intensity_))
            best = l;
    return best;
}

Color RenderSettings::ambientLight()
{
    return Ambient();
}
void RenderSettings::SetAmbientLight(const Color& c)
{
    // Lighting belongs to the scene: a fresh world starts from the default again.
    static bool resetJoined = false;
    // Joins the reset hooks once, however often the colour is set.
    if (!resetJoined)
    {
        resetJoined = true;
        FrameHooks::AddReset(&RenderSettings::ResetToDefaults);
    }
    Ambient() = c;
}

void RenderSettings::ResetToDefaults()
{
    Ambient() = kDefaultAmbient;
}
} // namespace engine
