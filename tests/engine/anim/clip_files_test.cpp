// Clips as their own files and as template fields; copies of a template play on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "tests/support/support.h"

using namespace engine;

namespace
{
// Makes the parent folders first: an ofstream does not create them, and would write nothing
// without raising an error.
void Write(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ClipFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root has to be set before any load. Paths such as "Anim/TurretSpin" are relative to
        // it and leave out ".json".
        dir = testsupport::MakeTempDir("anim");
        Resources::SetRoot(dir / "resources");
        // A full turn in 2 s is 180 degrees per second, which gives the yaws tested below: 90 at
        // 0.5 s and 135 at 0.75 s. The event lies halfway, at 1 s.
        Write(dir / "resources/Anim/TurretSpin.json", R"({
            "loop": true, "length": 2,
            "curves": [{"path": "Turret", "property": "localEulerAngles",
                        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 360, 0]}]}],
            "events": [{"time": 1, "function": "SpinHalf", "stringParameter": "half"}]})");
        Write(dir / "resources/Anim/Broken.json", "{not json");
        // The two states get their motion in different ways: "idle" names a clip file, "dead"
        // holds its clip inline. A curve without a path moves the animator's own object, one with
        // a path moves that child. The exitTime of 1 stands for the whole length of "dead", so the
        // fade starts at 0.5 s, not at 1 s.
        Write(dir / "resources/Units/Tank.json", R"({
            "name": "Tank",
            "components": [{"type": "Animator", "defaultState": "idle", "speed": 1,
                "states": [{"name": "idle", "clip": "Anim/TurretSpin"},
                           {"name": "dead", "motion": {"length": 0.5, "curves": [
                               {"property": "localScale", "interpolation": "smooth",
                                "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 0.2, 1]}]},
                               {"path": "Turret", "property": "active", "keys": [{"time": 0.25, "value": 0}]}]}}],
                "transitions": [{"from": "dead", "to": "idle", "duration": 0.25, "exitTime": 1}]}],
            "children": [{"name": "Turret"}]})");
        // The clip path leads to no file, yet the template around it is well formed and must still
        // load.
        Write(dir / "resources/Units/Lost.json", R"({
            "name": "Lost",
            "components": [{"type": "Animator", "states": [{"name": "idle", "clip": "Anim/Nowhere"}]}]})");
    }
    // The root is static and outlives the fixture, so it is cleared for the tests that follow.
    void TearDown() override { Resources::SetRoot({}); }

    // The result of Find is used unchecked: pass only objects that have a "Turret" child.
    float Yaw(GameObject* tank) const { return tank->transform()->Find("Turret")->localEulerAngles().y; }

    std::filesystem::path dir;
    // Built with the fixture, before SetUp runs, and destroyed after TearDown.
    App app;
};
} // namespace

TEST_F(ClipFilesTest, AClipFileLoadsByPathPrepared)
{
    auto clip = Resources::Load<AnimationClip>("Anim/TurretSpin");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "TurretSpin") << "named after its file";
    EXPECT_TRUE(clip->loop);
    EXPECT_TRUE(clip->prepared());
    EXPECT_FLOAT_EQ(clip->duration(), 2);
    ASSERT_EQ(clip->curves.size(), 1u);
    // The property's name in the file has already become an enum value when Load returns.
    EXPECT_EQ(clip->curves[0].kind, AnimatedProperty::LocalEulerAngles);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].stringParameter, "half");
    EXPECT_EQ(Resources::Load<AnimationClip>("Anim/TurretSpin"), clip) << "cached";

    LogCapture log;
    EXPECT_FALSE(Resources::Load<AnimationClip>("Anim/Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AnimationClip Anim/Broken"));
}

TEST_F(ClipFilesTest, CopiesOfATemplatePlayFileAndInlineClipsOnTheirOwn)
{
    // Counted per object, because both copies fire the same handler name.
    std::map<GameObject*, int> halves;
    AnimationEvents::Register("SpinHalf",
                              [&halves](Animator& a, const AnimationEvent&) { ++halves[a.gameObject()]; });
    GameObject* tpl = Resources::Load<GameObject>("Units/Tank");
    ASSERT_NE(tpl, nullptr);
    GameObject* a = Instantiate(tpl);
    GameObject* b = Instantiate(tpl);

    // 1/16 is exact in binary, so the summed times meet key times such as 0.25 s without drift.
    app.StepFrames(8, 1.0f / 16); // 0.5 s: a quarter turn
    EXPECT_NEAR(Yaw(a), 90, 0.01f);
    EXPECT_NEAR(Yaw(b), 90, 0.01f);
    EXPECT_NEAR(Yaw(tpl), 0, 1e-4f) << "the template itself never plays";

    // Only a changes state. b plays on from the same clip file, which shows that the copies share
    // no playing position.
    a->GetComponent<Animator>()->Play("dead");
    app.StepFrames(4, 1.0f / 16); // a: 0.25 s into "dead"; b: 0.75 s of spin
    // Half of the way from 1 to 0.2: 1 - 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(a->transform()->localScale().y, 0.6f, 1e-4f) << "smooth, half-way";
    EXPECT_FALSE(a->transform()->Find("Turret")->gameObject()->activeSelf());
    EXPECT_NEAR(Yaw(b), 135, 0.01f);

    // b has now made 8 + 4 + 8 = 20 steps, or 1.25 s: past the event at 1 s, but short of the loop
    // at 2 s, so its count must be exactly 1.
    app.StepFrames(4 + 4, 1.0f / 16); // "dead" ends at 0.5 s and fades back to "idle" in 0.25 s
    auto* animA = a->GetComponent<Animator>();
    EXPECT_TRUE(animA->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_TRUE(a->transform()->Find("Turret")->gameObject()->activeSelf())
        << "idle leaves the turret as it was";
    EXPECT_EQ(halves[b], 1) << "b passed 1 s of its spin once";
    EXPECT_EQ(halves[a], 0) << "a left the spin at 0.5 s";
    // The handler refers to the local map, so it must be gone before the map is.
    AnimationEvents::Unregister("SpinHalf");
}

TEST_F(ClipFilesTest, AMissingClipFileIsReportedAndTheStatePlaysNothing)
{
    // Capturing starts before the load, because the warning comes while the template is read, not
    // when the state plays.
    LogCapture log;
    GameObject* tpl = Resources::Load<GameObject>("Units/Lost");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "resource 'Anim/Nowhere' not found"));
    GameObject* lost = Instantiate(tpl);
    app.StepFrames(4, 1.0f / 16);
    // The state exists and is current even though it has no clip to play.
    EXPECT_TRUE(lost->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_EQ(lost->transform()->localPosition(), Vector3(0, 0, 0));
}
