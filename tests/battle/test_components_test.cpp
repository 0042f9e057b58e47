// The animation and path test components on their test model (tests/battle/data/AnimPathTest.json):
// a press starts a random attack only from "Idle"; the path marker goes along its path once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "battle/units/HeroCtr.h"
#include "battle/units/PathTest.h"
#include "core/services/utils/PathCollect.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace
{
using namespace engine;

class TestModel : public ::testing::Test
{
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override
    {
        Random::InitState(7);
        Input::Install();
        std::ifstream in(std::filesystem::path(TREADLINE_SOURCE_DIR) / "tests/battle/data/AnimPathTest.json");
        std::stringstream text;
        text << in.rdbuf();
        GameObject* asset = Templates::BuildAssetFromText(text.str(), "AnimPathTest");
        ASSERT_NE(asset, nullptr);
        model = Instantiate(asset);
        hero = model->transform()->Find("Hero")->gameObject();
        walker = model->transform()->Find("Walker")->gameObject();
        anim = hero->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(hero->GetComponent<HeroCtr>(), nullptr);
        app.Step(kDt);
    }

    // A press and its release, a frame each.
    void Press()
    {
        Input::SimulateMouseButton(0, true, {100, 100});
        app.Step(kDt);
        Input::SimulateMouseButton(0, false, {100, 100});
        app.Step(kDt);
    }

    std::string Current() const { return anim->GetCurrentAnimatorStateInfo(0).name; }

    App app;
    GameObject* model = nullptr;
    GameObject* hero = nullptr;
    GameObject* walker = nullptr;
    Animator* anim = nullptr;
};

TEST_F(TestModel, APressInIdleFadesIntoARandomAttackThatReturnsToIdle)
{
    ASSERT_EQ(Current(), "Idle");
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i)
    {
        Press();
        AnimatorTransitionInfo fade = anim->GetAnimatorTransitionInfo(0);
        ASSERT_TRUE(fade.IsName("Idle -> Attack1") || fade.IsName("Idle -> Attack2")) << "'" << fade.name << "'";
        EXPECT_NEAR(fade.duration, HeroCtr::kFade, 1e-6f);
        seen.insert(anim->GetNextAnimatorStateInfo(0).name);
        // The attack plays out and the model is back in "Idle".
        app.StepSeconds(1.5f);
        ASSERT_EQ(Current(), "Idle");
        ASSERT_FALSE(anim->IsInTransition(0));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Attack1", "Attack2"})) << "both attacks are drawn";
}

// Presses while an attack runs, or while the fade into it runs, do not restart it (nor turn it
// into the other attack).
struct PressCase
{
    const char* name;
    float after;  // seconds after the first press
    bool fading;  // the presses fall in the fade
};

class PressDuringAttack : public TestModel, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(PressDuringAttack, DoesNotRestartIt)
{
    const PressCase& c = GetParam();
    auto target = [this] { return anim->IsInTransition(0) ? anim->GetNextAnimatorStateInfo(0).name : Current(); };
    auto progress = [this] {
        return anim->IsInTransition(0) ? anim->GetAnimatorTransitionInfo(0).normalizedTime
                                       : anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    };
    Press();
    app.StepSeconds(c.after);
    std::string state = target();
    ASSERT_TRUE(state == "Attack1" || state == "Attack2") << state;
    // Each press takes two frames; three fit in the fade.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(anim->IsInTransition(0), c.fading) << "press " << i;
        float before = progress();
        Press();
        EXPECT_EQ(target(), state) << "press " << i;
        if (anim->IsInTransition(0) == c.fading)
        {
            EXPECT_GT(progress(), before) << "press " << i << ": it went on";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HeroCtr, PressDuringAttack,
                         ::testing::Values(PressCase{"DuringTheFade", 0, true},
                                           PressCase{"DuringTheAttack", 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestModel, PathTestGoesAlongItsPathOnceFacingAheadAndStays)
{
    auto* path = walker->GetComponent<PathCollect>();
    ASSERT_NE(path, nullptr);
    std::vector<Vector3> points = path->worldPath();
    ASSERT_EQ(points.size(), 4u);
    // Every point passed in order; on the middle of the second leg it faces along it (+z).
    size_t next = 1;
    float arrived = -1;
    bool facedAhead = false;
    for (float t = kDt; t < 2 * PathTest::kDuration; t += kDt)
    {
        app.Step(kDt);
        Vector3 p = walker->transform()->position();
        if (next < points.size() && Vector3::Distance(p, points[next]) < 0.1f)
            ++next;
        if (Vector3::Distance(p, Vector3(4, 0, 2)) < 0.1f)
            facedAhead = Vector3::Dot(walker->transform()->forward(), Vector3(0, 0, 1)) > 0.9f;
        if (arrived < 0 && Vector3::Distance(p, points.back()) < 1e-4f)
            arrived = t;
    }
    EXPECT_EQ(next, points.size()) << "points passed";
    EXPECT_TRUE(facedAhead);
    EXPECT_NEAR(arrived, PathTest::kDuration, 2 * kDt);
    // It stays at the end: no loop.
    EXPECT_NEAR(Vector3::Distance(walker->transform()->position(), points.back()), 0, 1e-4f);
}
} // namespace
