// Path tweens: through every point, at an even speed, facing along the path when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

namespace
{
constexpr float kDt = 1.0f / 16.0f;

// Runs a path tween to its end and returns the closest the object came to each point.
std::vector<float> ClosestApproach(App& app, Transform* t, const std::vector<Vector3>& points, Tween tween)
{
    std::vector<float> closest(points.size(), std::numeric_limits<float>::max());
    while (tween.IsActive())
    {
        app.Step(kDt);
        for (size_t i = 0; i < points.size(); ++i)
            closest[i] = std::min(closest[i], Vector3::Distance(t->position(), points[i]));
    }
    return closest;
}
} // namespace

TEST(PathTween, LinearPathReachesEachPointWhenItsShareOfTheLengthHasPassed)
{
    App app;
    Transform* t = GameObject::Create("tank")->transform();
    // Lengths 3 and 4: the corner is reached at 3/7 of the time.
    Tween path = TweenPath(t, {{3, 0, 0}, {3, 0, 4}}, 7, {}).Ease(Ease::Linear);
    app.StepFrames(48, kDt); // 3 s
    EXPECT_EQ(t->position(), Vector3(3, 0, 0));
    app.StepFrames(32, kDt); // 5 s
    EXPECT_EQ(t->position(), Vector3(3, 0, 2));
    app.StepFrames(32, kDt);
    EXPECT_EQ(t->position(), Vector3(3, 0, 4));
    EXPECT_FALSE(path.IsActive());
}

TEST(PathTween, SmoothAndClosedPathsPassThroughTheirPoints)
{
    struct Row
    {
        PathType type;
        bool closed;
    };
    const std::vector<Vector3> points = {{2, 0, 0}, {2, 0, 2}, {4, 0, 3}, {5, 0, 0}};
    for (Row row :
         {Row{PathType::Linear, true}, Row{PathType::CatmullRom, false}, Row{PathType::CatmullRom, true}})
    {
        App app;
        Transform* t = GameObject::Create("tank")->transform();
        PathOptions options;
        options.type = row.type;
        options.closed = row.closed;
        // One unit per second: a frame moves 1/16, so every point is passed within half of that.
        Tween path = TweenPath(t, points, 1.0f, options).SpeedBased().Ease(Ease::Linear);
        auto closest = ClosestApproach(app, t, points, path);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LT(closest[i], 0.04f) << "point " << i << " type " << static_cast<int>(row.type);
        const Vector3 end = row.closed ? Vector3(0, 0, 0) : points.back();
        EXPECT_LT(Vector3::Distance(t->position(), end), 1e-4f);
    }
}

TEST(PathTween, EvenSpeedAlongACurveAndRelativePoints)
{
    PathCurve curve({{0, 0, 0}, {1, 0, 3}, {4, 0, 3}, {6, 0, 0}}, PathType::CatmullRom, false);
    // Equal fractions cover equal distances along the curve.
    const int n = 40;
    float minStep = 1e9f, maxStep = 0;
    for (int i = 0; i < n; ++i)
    {
        const float d = Vector3::Distance(curve.PointAt(static_cast<float>(i) / n),
                                          curve.PointAt(static_cast<float>(i + 1) / n));
        minStep = std::min(minStep, d);
        maxStep = std::max(maxStep, d);
    }
    EXPECT_NEAR(minStep * n, curve.length(), curve.length() * 0.02f);
    EXPECT_LT(maxStep / minStep, 1.03f);

    App app;
    Transform* t = GameObject::Create("tank")->transform();
    t->SetLocalPosition({10, 0, 10});
    TweenLocalPath(t, {{1, 0, 0}, {1, 0, 1}}, 1.0f).Relative();
    app.StepFrames(20, kDt);
    EXPECT_EQ(t->localPosition(), Vector3(11, 0, 11));
}

TEST(PathTween, OrientToPathFacesTheDirectionOfTravel)
{
    App app;
    Transform* t = GameObject::Create("tank")->transform();
    PathOptions options;
    options.orientToPath = true;
    Tween path = TweenPath(t, {{4, 0, 0}, {4, 0, 4}}, 8, options).Ease(Ease::Linear).Loops(2, LoopType::Yoyo);
    app.StepFrames(16, kDt); // 1 s: along +x
    EXPECT_LT(Vector3::Distance(t->forward(), Vector3(1, 0, 0)), 1e-3f);
    app.StepFrames(48, kDt); // 4 s: along +z
    EXPECT_LT(Vector3::Distance(t->forward(), Vector3(0, 0, 1)), 1e-3f);
    app.StepFrames(80, kDt); // 9 s: coming back along -z
    EXPECT_LT(Vector3::Distance(t->forward(), Vector3(0, 0, -1)), 1e-3f);
    EXPECT_TRUE(path.IsActive());
}
