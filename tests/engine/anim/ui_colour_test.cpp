// What "color" and "alpha" curves write on UI graphics: a popup's fade is a clip on its images and
// texts.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/anim/anim_test_util.h"

using namespace engine;
using animtest::Curve;

namespace
{
// A state of one second, so a time in seconds is also the fraction of the clip that has played.
AnimatorState State(const char* name, std::vector<AnimationCurve> curves)
{
    AnimatorState s;
    s.name = name;
    s.motion.name = name;
    s.motion.length = 1;
    s.motion.curves = std::move(curves);
    return s;
}
} // namespace

// The curves move the graphic's colour, alpha alone for "alpha"; the next state gets back the
// colour found at the start.
TEST(AnimatorUiColourTest, ColourAndAlphaCurvesColourImagesAndTexts)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing. Returning the
        // base type lets one test body serve both graphics.
        Graphic* (*add)(GameObject&);
    };
    const Case cases[] = {
        {"an image", [](GameObject& go) -> Graphic* { return go.AddComponent<Image>(); }},
        {"a text", [](GameObject& go) -> Graphic* { return go.AddComponent<Text>(); }},
    };
    App app;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* root = GameObject::Create("Pop");
        Graphic* tint = c.add(*GameObject::Create("Tint", root->transform()));
        Graphic* fade = c.add(*GameObject::Create("Fade", root->transform()));
        // Red, not the default white, so that an "alpha" curve that also wrote the colour channels
        // would be noticed.
        fade->SetColor(Color(1, 0, 0, 1));
        auto* a = root->AddComponent<Animator>();
        // "plain" has no curves: whatever colour shows after switching to it was restored, not
        // animated.
        a->states = {State("plain", {}),
                     State("show", {Curve("Tint", "color", {{0, {1, 1, 1, 1}}, {1, {0, 0, 1, 0.5f}}}),
                                    Curve("Fade", "alpha", {{0, {0}}, {1, {1}}})})};
        a->Play("show");
        a->Evaluate(0.5f);
        // Half-way from (1, 1, 1, 1) to (0, 0, 1, 0.5).
        EXPECT_EQ(tint->color(), Color(0.5f, 0.5f, 1, 0.75f));
        EXPECT_EQ(fade->color(), Color(1, 0, 0, 0.5f)) << "alpha moves the alpha alone";
        // Evaluate moves time on by its argument: 0.5 + 0.5 reaches the last keys at 1 s.
        a->Evaluate(0.5f);
        EXPECT_EQ(tint->color(), Color(0, 0, 1, 0.5f));
        EXPECT_EQ(fade->color(), Color(1, 0, 0, 1));

        a->Play("plain");
        // A step of zero applies the new state without moving time.
        a->Evaluate(0);
        EXPECT_EQ(tint->color(), Color::white()) << "back to the colour found at the start";
        EXPECT_EQ(fade->color(), Color(1, 0, 0, 1));
        // Removed at once, so the next case starts without this one's objects of the same names.
        DestroyImmediate(root);
    }
}
