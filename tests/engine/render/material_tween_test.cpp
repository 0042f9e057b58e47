/*
 * Steps the app through tweens on a renderer's material and checks the values they reach, that the
 * shared material keeps its own values, and that a tween stops being active once its renderer is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTweens.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(MaterialTweens, FlashAndFadeTheRenderersOwnMaterial)
{
    App app;
    auto* go = GameObject::Create("unit");
    auto* r = go->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Lit");
    shared->SetColor("_Color", Color(1, 1, 1, 1));
    r->SetSharedMaterial(shared);

    TweenMaterialFloat(r, "_RimPower", 2.0f, 0.5f).Ease(Ease::Linear);
    TweenMaterialFade(r, "_Color", 0.0f, 1.0f).Ease(Ease::Linear);
    // A quarter second is half of the first tween and a quarter of the second: 0 to 2 gives 1.0,
    // alpha 1 to 0 gives 0.75.
    app.StepSeconds(0.25f);
    EXPECT_NEAR(r->material()->GetFloat("_RimPower"), 1.0f, 0.1f);
    EXPECT_NEAR(r->material()->GetColor("_Color").a, 0.75f, 0.05f);
    EXPECT_EQ(shared->GetColor("_Color").a, 1.0f) << "the shared material is untouched";
    app.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_RimPower"), 2.0f);
    EXPECT_FLOAT_EQ(r->material()->GetColor("_Color").a, 0.0f);

    Tween t = TweenMaterialColor(r, "_Tint", Color(1, 0, 0, 1), 1.0f);
    Destroy(go);
    app.StepSeconds(0.5f);
    EXPECT_FALSE(t.IsActive()) << "dies quietly with its renderer";
}
