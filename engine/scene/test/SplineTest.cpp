#include "eng/scene/BezierSpline.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Spline.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace {

// The standard handle length that makes one cubic piece a quarter circle.
constexpr float kQuarter = 0.5522847f;

eng::BezierSpline QuarterCircle(float r)
{
    eng::BezierSpline s;
    s.Resize(2);
    s.SetPoint(0, {{r, 0, 0}, {0, -kQuarter * r, 0}, {0, kQuarter * r, 0}});
    s.SetPoint(1, {{0, r, 0}, {kQuarter * r, 0, 0}, {-kQuarter * r, 0, 0}});
    return s;
}

}  // namespace

TEST(SplineTest, LengthsPositionsAndTangentsFollowTheArc)
{
    // Straight handles: a line, measured and walked evenly.
    eng::BezierSpline line;
    line.Resize(3);
    line.SetPoint(0, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    line.SetPoint(1, {{3, 0, 0}, {-1, 0, 0}, {1, 0, 0}});
    line.SetPoint(2, {{6, 0, 0}, {-1, 0, 0}, {0, 0, 0}});
    EXPECT_NEAR(line.Length(), 6.0f, 1e-4f);
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(line.PositionAt(f).x, 6.0f * f, 2e-3f);
        EXPECT_NEAR(line.TangentAt(f).x, 1.0f, 1e-5f);
    }
    // Fractions outside 0..1 are clamped.
    EXPECT_NEAR(line.PositionAt(-1.0f).x, 0.0f, 1e-5f);
    EXPECT_NEAR(line.PositionAt(2.0f).x, 6.0f, 1e-5f);

    // A quarter circle of radius 2: its length, its middle and the tangent there.
    const eng::BezierSpline arc = QuarterCircle(2.0f);
    EXPECT_NEAR(arc.Length(), std::numbers::pi_v<float>, 2e-3f);
    glm::vec3 p;
    glm::vec3 t;
    arc.EvaluateAt(0.5f, p, t);
    EXPECT_NEAR(p.x, std::sqrt(2.0f), 2e-3f);
    EXPECT_NEAR(p.y, std::sqrt(2.0f), 2e-3f);
    EXPECT_NEAR(t.x, -std::sqrt(0.5f), 2e-3f);
    EXPECT_NEAR(t.y, std::sqrt(0.5f), 2e-3f);
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-5f);
}

TEST(SplineTest, DegenerateCurvesGiveAPointAndADirection)
{
    eng::BezierSpline none;
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_EQ(none.PositionAt(0.5f), glm::vec3(0.0f));

    eng::BezierSpline one;
    one.Resize(1);
    one.SetPoint(0, {{2, 3, 0}, {}, {}});
    EXPECT_EQ(one.Length(), 0.0f);
    EXPECT_EQ(one.PositionAt(0.7f), glm::vec3(2, 3, 0));
    EXPECT_EQ(one.TangentAt(0.7f), glm::vec3(1, 0, 0));

    // Two points in one place, no handles: no length, a finite tangent.
    eng::BezierSpline same;
    same.Resize(2);
    same.SetPoint(0, {{1, 1, 0}, {}, {}});
    same.SetPoint(1, {{1, 1, 0}, {}, {}});
    EXPECT_NEAR(same.Length(), 0.0f, 1e-4f);
    const glm::vec3 t = same.TangentAt(0.5f);
    EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
    EXPECT_NEAR(same.PositionAt(0.5f).x, 1.0f, 1e-5f);
    EXPECT_NEAR(same.PositionAt(0.5f).y, 1.0f, 1e-5f);
}

TEST(SplineTest, TheComponentFollowsItsObjectsAndRemeasuresWithoutAllocating)
{
    eng::World world;
    eng::SceneObject& root = world.CreateObject("Curve");
    root.transform().SetPosition({1, 0, 0});
    eng::SceneObject& end = world.CreateObject("End");
    end.transform().SetPosition({5, 0, 0});
    auto& spline = root.AddComponent<eng::Spline>();
    spline.points = {{0, 0, 0}, {0, 0, 0}};
    spline.handles = {{-1, 0, 0}, {-1, 0, 0}};
    spline.follow = {eng::Handle<eng::SceneObject>(), eng::Handle<eng::SceneObject>(&end)};
    // Point 0 at the object's origin (1,0), point 1 on the followed object (5,0).
    EXPECT_NEAR(spline.Length(), 4.0f, 1e-4f);
    EXPECT_NEAR(spline.WorldCurve().point(0).position.x, 1.0f, 1e-6f);

    // The followed object turns half a turn: its first handle now points
    // forward and the mirrored one back, so the curve bulges past the end.
    end.transform().SetRotation(glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0, 0, 1)));
    EXPECT_GT(spline.Length(), 4.0f);

    // The first handle is set in the point's frame; the second mirrors it.
    spline.SetHandle(0, {-2, 0, 0});
    EXPECT_NEAR(spline.WorldCurve().point(0).handleOut.x, 2.0f, 1e-6f);

    // Moving, re-measuring and sampling allocate nothing once measured.
    (void)spline.Length();
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 20; ++i) {
        end.transform().SetPosition({5.0f + 0.1f * static_cast<float>(i), 1.0f, 0.0f});
        spline.SetHandle(1, {-0.5f * static_cast<float>(i), 0, 0});
        glm::vec3 p;
        glm::vec3 t;
        spline.EvaluateAt(0.3f, p, t);
        (void)spline.Length();
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
}
