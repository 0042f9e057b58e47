// A light's kind is read from template files without clashing with the component's own "type" key.
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"

using namespace engine;

TEST(LightFile, KindComesFromLightTypeAndTheComponentTypeStaysItsName)
{
    App app;
    // Capturing starts before the build, so messages logged while the template is read are seen by
    // the checks below.
    LogCapture log;
    // Both keys sit in one object: "type" selects the component to add, while "lightType" 0 must
    // reach the light as Spot.
    GameObject* go = Templates::BuildAssetFromText(
        R"({"name": "Lamp", "components": [{"type": "Light", "lightType": 0, "intensity": 0.5}]})", "test");
    ASSERT_NE(go, nullptr);
    Light* light = go->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type(), LightType::Spot);
    EXPECT_FLOAT_EQ(light->intensity(), 0.5f);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Light")) << "no field of the light should be refused";
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Light"));
}
