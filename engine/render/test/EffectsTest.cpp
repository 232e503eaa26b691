/*
 * Tests particle systems, lines, trails and sprites by their counts, bounds, meshes and draw
 * statistics. Most particle tests build a system with AddParticles or AddTrails, set its fields,
 * then step it with Advance, so elapsed time is the number of steps times dt. Tests of drawing add
 * a camera, call RenderFrame and read the statistics or draw records of that frame. The engine
 * clock, the particle budget and the global particle count are static, so they are shared between
 * the systems a test creates.
 */
#include "RenderFixture.h"

#include "AllocationCounter.h"

#include "eng/render/LineRenderer.h"
#include "eng/render/Mesh.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/Transform.h"

#include <cmath>

namespace {

using ParticleTest = RenderFixture;
using StripTest = RenderFixture;

// Gives the system a lifetime of one second, which the timings in the tests count on unless they
// set their own. The world's object holds the component; the caller gets a reference to it.
eng::ParticleSystem& AddParticles(eng::World& world, const std::string& name)
{
    eng::SceneObject& o = world.CreateObject(name);
    auto& ps = o.AddComponent<eng::ParticleSystem>();
    ps.startLifetime = 1.0f;
    return ps;
}

// Calls Simulate directly, so neither the engine clock nor the world's update takes part. With the
// default dt, ten frames make one second.
void Advance(eng::ParticleSystem& ps, int frames, float dt = 0.1f)
{
    for (int i = 0; i < frames; ++i) {
        ps.Simulate(dt);
    }
}

TEST_F(ParticleTest, RateAndBurstsCountOverTimeAndLifetimeRemovesParticles)
{
    eng::ParticleSystem& ps = AddParticles(world, "Sparks");
    EXPECT_TRUE(ps.isPlaying());  // plays on awake
    ps.rateOverTime = 10.0f;
    // A burst lists its time, count, cycles and interval. The second one gives 3 particles at 0.5
    // s and 3 more at 0.7 s, 6 in all.
    ps.bursts = {{0.0f, 5, 1, 0.0f}, {0.5f, 3, 2, 0.2f}};
    Advance(ps, 3);  // 0.3 s: 3 from the rate + the burst at 0
    EXPECT_EQ(ps.particleCount(), 8);
    Advance(ps, 5);  // 0.8 s: 8 from the rate, bursts at 0.5 and 0.7; lifetime 1 keeps all
    EXPECT_EQ(ps.particleCount(), 8 + 5 + 6);
    Advance(ps, 4);  // 1.2 s: the first burst and the first rate particles died
    // Without any deaths, the 0.4 s since the last check would have added 4 to the 19 particles. A
    // count below 23 therefore shows that some were removed.
    EXPECT_LT(ps.particleCount(), 8 + 5 + 6 + 4);
    EXPECT_GT(ps.particleCount(), 0);
}

TEST_F(ParticleTest, OneShotStopsItselfAndStopWithClearEndsAtOnce)
{
    eng::ParticleSystem& ps = AddParticles(world, "Pop");
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 20, 1, 0.0f}};
    Advance(ps, 1);
    EXPECT_EQ(ps.particleCount(), 20);
    // Now at 0.6 s, past the duration of 0.5 s but within the particles' one second of life.
    Advance(ps, 5);  // the cycle ends but particles live on
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    // At 1.2 s the particles of the burst at 0 have outlived their second, and only then does the
    // system count as no longer playing.
    Advance(ps, 6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());

    // Playing again starts a new cycle, so the burst at time 0 fires once more.
    ps.Play();
    Advance(ps, 1);
    EXPECT_EQ(ps.particleCount(), 20);
    // The argument asks for the live particles to be cleared as well; without it they would be
    // expected to live on.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, CapsAndBudgetLimitTheCount)
{
    eng::ParticleSystem& a = AddParticles(world, "A");
    a.maxParticles = 30;
    a.Emit(100);
    EXPECT_EQ(a.particleCount(), 30);

    // The budget is static, so it is put back below; otherwise the small limit would carry over
    // into later tests.
    const int oldBudget = eng::ParticleSystem::globalBudget;
    // The count already includes the 30 particles of A, which leaves room for exactly 10 of the 50
    // that B asks for.
    eng::ParticleSystem::globalBudget = eng::ParticleSystem::globalParticleCount() + 10;
    eng::ParticleSystem& b = AddParticles(world, "B");
    b.Emit(50);
    EXPECT_EQ(b.particleCount(), 10);
    eng::ParticleSystem::globalBudget = oldBudget;
    const int before = eng::ParticleSystem::globalParticleCount();
    // Destroying a system must give its particles back to the global count, or the budget would
    // shrink for good.
    world.DestroyImmediate(&b.gameObject());
    world.RunDestroy();
    EXPECT_EQ(eng::ParticleSystem::globalParticleCount(), before - 10);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAndBoundsCoverThem)
{
    eng::ParticleSystem& local = AddParticles(world, "Local");
    eng::ParticleSystem& stay = AddParticles(world, "World");
    stay.simulationSpace = eng::ParticleSpace::World;
    for (eng::ParticleSystem* ps : {&local, &stay}) {
        ps->rateOverTime = 0.0f;
        ps->startSpeed = 0.0f;
        ps->shape = eng::ParticleShape::Sphere;
        ps->radius = 0.0f;
        ps->startSize = 0.5f;
        // The particle is emitted before the system moves, so it is born at the origin in both
        // cases. Only the local one is carried along to x = 10.
        ps->Emit(1);
        ps->transform().SetPosition({10, 0, 0});
    }
    EXPECT_NEAR(local.bounds().center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(stay.bounds().center.x, 0.0f, 1e-4f);
    // A single resting particle has bounds as wide as its size, so the size is counted and not
    // just the centre.
    EXPECT_NEAR(stay.bounds().size().x, 0.5f, 1e-4f);

    stay.gravityModifier = 1.0f;
    Advance(stay, 1, 0.5f);
    EXPECT_LT(stay.particles().front().position.y, 0.0f);
}

// The shape sits where shapePosition puts it, and a constant force pushes
// every particle along the system's own axes, whatever its space.
TEST_F(ParticleTest, TheShapeIsPlacedAndTheForcePushesAlongTheSystemsAxes)
{
    eng::ParticleSystem& local = AddParticles(world, "Local");
    eng::ParticleSystem& stay = AddParticles(world, "World");
    stay.simulationSpace = eng::ParticleSpace::World;
    for (eng::ParticleSystem* ps : {&local, &stay}) {
        ps->rateOverTime = 0.0f;
        ps->startSpeed = 0.0f;
        ps->shape = eng::ParticleShape::Box;
        // A box without extent emits from one point, which makes the start position exact: it is
        // shapePosition alone.
        ps->boxSize = glm::vec3(0.0f);
        ps->shapePosition = glm::vec3(1.0f, 0.0f, 0.0f);
        ps->forceOverLifetime = glm::vec3(-5.0f, 0.0f, 0.0f);
        // Turned a quarter about z: the system's x is the world's y.
        ps->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        ps->Emit(1);
    }
    // Local particles keep positions in the system's own axes, so the quarter turn does not show
    // here. World particles store the turned position, (0, 1, 0).
    EXPECT_NEAR(local.particles().front().position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(stay.particles().front().position.y, 1.0f, 1e-5f);
    Advance(local, 1, 0.2f);
    Advance(stay, 1, 0.2f);
    // One step: velocity -5 x 0.2 = -1, moved -1 x 0.2 = -0.2 along the system's x.
    EXPECT_NEAR(local.particles().front().position.x, 0.8f, 1e-5f);
    // From 1 the particle moves by -0.2 to 0.8, along the world's y, because the force is turned
    // with the system.
    EXPECT_NEAR(stay.particles().front().position.y, 0.8f, 1e-5f);
    EXPECT_NEAR(stay.particles().front().position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleTest, ASystemIsOneDrawCallAndFollowsTheEngineClock)
{
    AddCamera("Main", -10.0f);
    eng::ParticleSystem& ps = AddParticles(world, "Burst");
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, 40, 1, 0.0f}};
    ps.startSpeed = 0.5f;
    // No Simulate call here: the update run by the world takes its step from the clock, and that
    // step fires the burst at 0.
    eng::Time::deltaTime = 0.1f;
    world.RunStart();
    world.RunUpdate();
    EXPECT_EQ(ps.particleCount(), 40);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().drawCalls, 1);
    // The 40 particles are instances of the one draw call.
    EXPECT_EQ(render.stats().instances, 40);
}

TEST_F(StripTest, LineBoundsAndStripFollowPointsWidthAndSpace)
{
    AddCamera("Main", -10.0f);
    eng::SceneObject& o = world.CreateObject("Rope");
    auto& line = o.AddComponent<eng::LineRenderer>();
    line.SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    line.widthMultiplier = 0.5f;
    // The points span 2 units in x, and half the width, 0.25, is added at each end: 2.5.
    EXPECT_NEAR(line.bounds().size().x, 2.5f, 1e-4f);

    eng::LogCapture log;
    // The line has three points, so index 7 is refused with a log message, which the capture
    // holds.
    line.SetPosition(7, {1, 1, 1});
    EXPECT_TRUE(log.Contains("outside"));

    // In local space the points follow the object: their centre in x, 1, moves by -1 to 0.
    line.useWorldSpace = false;
    o.transform().SetPosition({-1, 0, 0});
    EXPECT_NEAR(line.bounds().center.x, 0.0f, 1e-4f);

    render.RenderFrame(world);
    ASSERT_EQ(render.records().size(), 1u);
    const eng::Mesh* strip = render.records()[0].mesh;
    // Each of the 3 points gives a pair of vertices, and each of the 2 segments between them gives
    // 2 triangles.
    EXPECT_EQ(strip->vertexCount(), 6u);
    EXPECT_EQ(strip->triangleCount(), 4u);
    // Facing the camera: the first segment runs along x, so its width is along y.
    EXPECT_NEAR(std::fabs(strip->vertices()[0].y - strip->vertices()[1].y), 0.5f, 1e-4f);
}

TEST_F(StripTest, TrailKeepsPointsForItsTimeOnly)
{
    eng::SceneObject& o = world.CreateObject("Ball");
    auto& trail = o.AddComponent<eng::TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        // The clock and the position must be set before LateUpdate, which adds a point for the
        // object's current place and drops the expired ones.
        eng::Time::time = i * 0.1;
        o.transform().SetPosition({i * 1.0f, 0, 0});
        trail.LateUpdate();
    }
    // Points from 0.4 s to 0.9 s survive.
    EXPECT_EQ(trail.positionCount(), 6);
    // The clock stands still as well, so nothing expires either.
    trail.LateUpdate();  // not moved: nothing added
    EXPECT_EQ(trail.positionCount(), 6);
    // The oldest point left is the one from 0.4 s at x = 4, and the bounds reach 0.5 past it.
    EXPECT_NEAR(trail.bounds().min().x, 4.0f - 0.5f, 1e-4f);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
    EXPECT_TRUE(trail.bounds().empty);
}

TEST_F(StripTest, SpritesOfOneTextureShareADrawAndTheirBoundsFollowThePivot)
{
    AddCamera("Main", -10.0f);
    auto atlas = std::make_shared<eng::Texture2D>(200, 100);
    // The pivot is the lower-left corner, and 100 pixels at 100 per unit make the sprite one unit
    // wide and high.
    auto left = std::make_shared<eng::Sprite>(atlas, eng::Rect{0, 0, 100, 100}, glm::vec2(0, 0), 100.0f);
    auto right = std::make_shared<eng::Sprite>(atlas, eng::Rect{100, 0, 100, 100});
    // Scale comes first, then offset: 100 / 200 = 0.5 of the width, starting at 100 / 200 = 0.5.
    EXPECT_EQ(right->uvScaleOffset(), glm::vec4(0.5f, 1.0f, 0.5f, 0.0f));
    for (int i = 0; i < 5; ++i) {
        eng::SceneObject& o = world.CreateObject("Sprite");
        o.transform().SetPosition({i * 0.5f, 0, 0});
        // The two sprites alternate, so a batch has to hold different parts of the atlas.
        o.AddComponent<eng::SpriteRenderer>().SetSprite(i % 2 ? left : right);
    }
    eng::SceneObject& o = world.CreateObject("Pivoted");
    auto& pivoted = o.AddComponent<eng::SpriteRenderer>();
    pivoted.SetSprite(left);
    // With the pivot at its corner the sprite spans 0 to 1 from the object's position, not -0.5 to
    // 0.5.
    EXPECT_NEAR(pivoted.bounds().min().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pivoted.bounds().max().y, 1.0f, 1e-5f);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().drawCalls, 1);
    EXPECT_EQ(render.stats().instances, 6);
}

}  // namespace

namespace {

// A system whose particles start at its origin and fly along +z at speed.
eng::ParticleSystem& AddTrails(eng::World& world, float speed)
{
    eng::ParticleSystem& ps = AddParticles(world, "Comets");
    ps.rateOverTime = 0.0f;
    ps.shape = eng::ParticleShape::Box;
    ps.boxSize = glm::vec3(0.0f);
    ps.startSpeed = speed;
    ps.trailsEnabled = true;
    // With steps of 0.1 s, the points aged 0 to 0.3 s remain, which is four of them.
    ps.trailLifetime = 0.35f;
    ps.trailMinVertexDistance = 0.05f;
    ps.trailMaxPoints = 16;
    return ps;
}

}  // namespace

TEST_F(ParticleTest, TrailsKeepTheirTimeAndPointCountAndMoveWithTheirParticleWhenAnotherDies)
{
    eng::ParticleSystem& ps = AddTrails(world, 1.0f);
    ps.startLifetime = 0.55f;
    ps.Emit(1);  // A: dies first
    Advance(ps, 2);
    // Changed start values count only for particles emitted from here on; A keeps its 0.55 s and
    // its speed.
    ps.startLifetime = 5.0f;
    ps.startSpeed = 2.0f;
    ps.Emit(1);      // B
    Advance(ps, 3);  // 0.5 s: A's points from 0.2 s on, B's three
    ASSERT_EQ(ps.particleCount(), 2);
    // A holds the points from 0.2, 0.3, 0.4 and 0.5 s. B was born at 0.2 s and gets its first
    // point in the step after that, so it has three.
    EXPECT_EQ(ps.trailPointCount(0), 4);
    EXPECT_EQ(ps.trailPointCount(1), 3);
    Advance(ps, 1);  // A dies: B's trail is now the first and keeps going
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_EQ(ps.trailPointCount(0), 4);
    // At speed 2, the points from 0.3 s to 0.6 s span 0.6 units, so the tail lies more than 0.5
    // behind the particle.
    EXPECT_LT(ps.bounds().min().z, ps.particles()[0].position.z - 0.5f);  // its trail's oldest point counts

    // At most trailMaxPoints; a particle that stays put adds no point.
    ps.trailMaxPoints = 3;
    Advance(ps, 5);
    EXPECT_EQ(ps.trailPointCount(0), 3);
    eng::ParticleSystem& still = AddTrails(world, 0.0f);
    still.Emit(1);
    Advance(still, 5);
    // The one point is still there after 0.5 s, although that is longer than the trail lifetime.
    EXPECT_EQ(still.trailPointCount(0), 1);
    // Switching trails off drops the points already gathered at the next step, while the particle
    // lives on.
    ps.trailsEnabled = false;
    Advance(ps, 1);
    EXPECT_EQ(ps.trailPointCount(0), 0);
}

TEST_F(ParticleTest, TrailsAreOneStripMeshInTheParticlesColourFadingToTheirTail)
{
    AddCamera("Main", -10.0f);
    eng::ParticleSystem& ps = AddTrails(world, 1.0f);
    ps.transform().SetRotation(glm::quat(glm::vec3(0.0f, glm::radians(90.0f), 0.0f)));  // flying along +x
    ps.startColor = eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
    ps.trailColorOverLifetime = eng::Gradient::TwoColors(eng::Color(1, 1, 1, 1), eng::Color(1, 1, 1, 0));
    ps.Emit(2);
    // Three steps at speed 1 leave points at x = 0.1, 0.2 and 0.3.
    Advance(ps, 3);
    render.RenderFrame(world);
    ASSERT_EQ(render.records().size(), 2u);
    // The particles and their trails are separate draws in no assumed order. The record with two
    // instances is the particles, so the other one is the trails.
    const eng::DrawRecord& trails =
        render.records()[0].instances == 2 ? render.records()[1] : render.records()[0];
    ASSERT_NE(trails.mesh, nullptr);
    // Two trails through the particle and its two older points: three pairs each.
    EXPECT_EQ(trails.mesh->vertexCount(), 2u * 3u * 2u);
    // Two trails, two segments in each, two triangles per segment: 8.
    EXPECT_EQ(trails.mesh->triangleCount(), 2u * 2u * 2u);
    const auto& colors = trails.mesh->colors();
    EXPECT_FLOAT_EQ(colors[0].r, 1.0f);  // the particle's red at its head
    EXPECT_FLOAT_EQ(colors[0].g, 0.0f);
    EXPECT_FLOAT_EQ(colors[0].a, 1.0f);
    // The first trail has vertices 0 to 5, from head to tail, so vertex 5 belongs to its oldest
    // point.
    EXPECT_LT(colors[5].a, 0.5f);  // fading to the oldest point
    // Facing the camera along +x: the strip's width is across y.
    EXPECT_GT(std::fabs(trails.mesh->vertices()[0].y - trails.mesh->vertices()[1].y), 0.5f);
    EXPECT_NEAR(trails.mesh->vertices()[0].x, 0.3f, 1e-4f);
}

TEST_F(ParticleTest, SteadyTrailsAllocateNothing)
{
    AddCamera("Main", -10.0f);
    eng::ParticleSystem& ps = AddTrails(world, 1.0f);
    ps.rateOverTime = 30.0f;
    ps.startLifetime = 1.0f;
    render.SetRecording(false);
    // 120 steps of 1/60 s make 2 s, twice the lifetime, so births and deaths balance before the
    // counting starts.
    for (int i = 0; i < 120; ++i) {  // the storage grows to its steady size
        ps.Simulate(1.0f / 60.0f);
        render.RenderFrame(world);
    }
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 120; ++i) {
        ps.Simulate(1.0f / 60.0f);
        render.RenderFrame(world);
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // A rate of 30 and a life of one second keep about 30 particles alive, so the zero above does
    // not come from an empty system.
    EXPECT_GT(ps.particleCount(), 20);
}
