/*
 * Drives push pins, retracting spikes and glass panes with scripted touches and checks what a
 * player would notice: layers, colliders, depth, scale, colour and visible cracks. Each test
 * builds its objects by hand, then queues taps or drags on the script. Queued input does nothing
 * until frames run, because the rig advances the script once per frame in its input hook. Time is
 * therefore counted in frames of 0.02 s, so 50 frames make one second. Listeners count into locals
 * captured by reference, so the player-input subscriptions are removed before those locals go out
 * of scope.
 */
#include "PointerRig.h"

#include "eng/render/MeshRenderer.h"
#include "game/core/GameplayEvents.h"
#include "game/mechanisms/obstacles/GlassBlock.h"
#include "game/mechanisms/obstacles/PushPinObject.h"
#include "game/mechanisms/obstacles/RetractingSpikes.h"

#include "eng/render/Material.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Game::Mechanisms::GlassBlock;
using Game::Mechanisms::PushPinObject;
using Game::Mechanisms::RetractingSpikes;

// Adds a push-pin builder to the pointer rig; the spikes and the glass are assembled inside their
// own tests because each needs a different hierarchy.
class ObstaclesTest : public pbtest::PointerRig {
protected:
    // Builds a complete pin around (x, y) and fills its handles before the caller runs a frame.
    // The pin's object belongs to the world, so the returned reference is good only until that
    // object is destroyed.
    PushPinObject& MakePushPin(const std::string& name, float x, float y, PushPinObject::PushType type)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({x, y, 0.0f});
        auto& body3d = o.AddComponent<eng::Rigidbody3D>();
        body3d.isKinematic = true;
        body3d.useGravity = false;
        // Two colliders do two jobs: pointer events are routed to this 3D box, while the 2D circle
        // below is what the balls meet. The touch area is 0.8 wide, twice the circle's 0.4
        // diameter.
        auto& trigger = o.AddComponent<eng::BoxCollider3D>();
        trigger.SetSize({0.8f, 0.8f, 1.0f});
        o.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType2D::Kinematic);
        auto& blocker = o.AddComponent<eng::CircleCollider2D>();
        blocker.SetRadius(0.2f);
        auto& look = o.AddComponent<eng::MeshRenderer>();
        auto material = std::make_shared<eng::Material>(nullptr);
        material->SetColor("_LightColor", eng::Color(0.8f, 0.2f, 0.2f, 1.0f));
        look.SetSharedMaterial(material);
        auto& pin = o.AddComponent<PushPinObject>();
        pin.rigidbody = eng::Handle<eng::Rigidbody3D>(&body3d);
        pin.colliderTrigger = eng::Handle<eng::Collider3D>(&trigger);
        pin.collider2d = eng::Handle<eng::Collider2D>(&blocker);
        pin.meshRenderer = eng::Handle<eng::MeshRenderer>(&look);
        pin.pushType = type;
        return pin;
    }
};

// Checks that one continuous drag can push several pins, that each push reports one player input,
// and that a pushed pin later removes its own object.
TEST_F(ObstaclesTest, AFingerSlidingAcrossThreePushPinsPushesAllThreeAndAHoverPushesNone)
{
    std::vector<PushPinObject*> row;
    for (int i = 0; i < 3; ++i) {
        // The pins stand at x = -2, 0 and 2, all at y = 2, which is the height of the drag below.
        row.push_back(&MakePushPin("Push" + std::to_string(i), -2.0f + 2.0f * static_cast<float>(i), 2.0f,
                                   PushPinObject::PushType::Out));
    }
    PushPinObject& untouched = MakePushPin("Aside", 0.0f, -4.0f, PushPinObject::PushType::Out);
    Frames(1);
    int inputs = 0;
    const auto sub = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([&] { ++inputs; });
    // The finger goes down at x = -3.5, left of the first touch box, whose edge is at -2 - 0.4 =
    // -2.4, and lifts beyond the last one. No pin receives the press itself, so the pushes must
    // come from the finger sliding over them.
    script.DragWorld(camera, {-3.5f, 2.0f, 0.0f}, {3.5f, 2.0f, 0.0f}, 20);
    RunScript();
    Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(sub);
    for (PushPinObject* p : row) {
        EXPECT_TRUE(p->IsPushed()) << p->gameObject().name();
        EXPECT_EQ(p->gameObject().layer(), Layers::DefaultLayer);
        EXPECT_FALSE(p->collider2d->enabled());
    }
    EXPECT_EQ(inputs, 3);
    EXPECT_FALSE(untouched.IsPushed());
    Frames(10);
    EXPECT_LT(row[0]->transform().position().z, -1.0f);  // popped out towards the camera
    // The handle is taken while the pin still exists. After the next 250 frames row[0] no longer
    // points to a live component, and only the handle can still be asked.
    const eng::Handle<eng::SceneObject> popped(&row[0]->gameObject());
    Frames(250);
    EXPECT_FALSE(popped.IsAlive());  // destroyed 5 s later
}

// Follows an inward push frame by frame, comparing the pin's depth with the state of its 2D
// collider, and ends with the colour it has faded to.
TEST_F(ObstaclesTest, ASinkingPushPinLetsGoOfBallsOnceItsCurvePasses60Percent)
{
    PushPinObject& pin = MakePushPin("Sink", 0.0f, 0.0f, PushPinObject::PushType::In);
    pin.isColored = true;
    Frames(1);
    overlay.active = true;  // the overlay holds push pins back
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f});
    RunScript(0);
    EXPECT_FALSE(pin.IsPushed());
    overlay.active = false;
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f});
    // Stepping single frames stops at the first one that shows the push, so the sampling loop
    // below sees the sinking from its beginning.
    while (!pin.IsPushed()) {
        Frames(1);
    }
    bool stillHoldingAt50 = false;
    bool freedBeforeTheEnd = false;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const float depth = pin.transform().position().z;
        // Full depth is 1.4, so 60% is 0.84. This window covers 0.77 to 0.826 and the next one
        // 0.854 to 1.39; the gap between them keeps a sample near the threshold from deciding the
        // result. Both flags start false, so a window that no frame lands in fails the test.
        if (depth > 0.55f * 1.4f && depth < 0.59f * 1.4f) {
            stillHoldingAt50 = pin.collider2d->enabled();
        }
        if (depth > 0.61f * 1.4f && depth < 1.39f) {
            freedBeforeTheEnd = freedBeforeTheEnd || !pin.collider2d->enabled();
        }
    }
    EXPECT_TRUE(stillHoldingAt50);
    EXPECT_TRUE(freedBeforeTheEnd);
    EXPECT_NEAR(pin.transform().position().z, 1.4f, 1e-5f);
    // The faded colour is read from the renderer's property block, not from the shared material.
    // The assertion stops the test before a null block would be dereferenced.
    ASSERT_NE(pin.meshRenderer->propertyBlock(), nullptr);
    const eng::Color faded = pin.meshRenderer->propertyBlock()->GetColor("_LightColor");
    EXPECT_NEAR(faded.r, PushPinObject::colorEnd.r, 1e-5f);
    EXPECT_NEAR(faded.a, PushPinObject::colorEnd.a, 1e-5f);
}

// Checks that a reversal starts from the current scale instead of jumping to an end, and that it
// takes only the time the remaining distance needs.
TEST_F(ObstaclesTest, ASecondTapReversesTheSpikesFromWhereTheyAre)
{
    eng::SceneObject& host = world().CreateObject("Spikes");
    auto& touch = host.AddComponent<eng::BoxCollider3D>();
    touch.SetSize({3.0f, 1.0f, 1.0f});
    eng::SceneObject& row = world().CreateObject("Row", &host.transform());
    auto& spikes = host.AddComponent<RetractingSpikes>();
    spikes.touchCollider = eng::Handle<eng::Collider3D>(&touch);
    spikes.spikes = eng::Handle<eng::SceneObject>(&row);
    overlay.active = true;  // spikes are not held back by the overlay
    int switches = 0;
    spikes.RegisterStateSwitchListener([&] { ++switches; });
    Frames(1);
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f});
    // No extra frames are added after the tap, so the frame count below starts as near to the tap
    // as possible.
    RunScript(0);
    EXPECT_FALSE(spikes.GetState());
    // These frames are 0.54 s, and the frames already spent on the tap bring it near 0.6 s. The
    // tolerance of 0.05 allows for two and a half frames either way.
    Frames(27);  // about 0.6 s in: the spikes are 60% retracted
    const float x = row.transform().localScale().x;
    EXPECT_NEAR(x, 0.4f, 0.05f);
    spikes.Activate();  // reversed: back out in 1 - x seconds
    EXPECT_TRUE(spikes.GetState());
    // Adding 0.5 rounds to the nearest frame, since the cast truncates. With x = 0.4 this is 0.6 /
    // 0.02 + 0.5 = 30.5, so 30 frames. The scale must still be short of 1 two frames before that
    // and exactly 1 one frame after it.
    const int backFrames = static_cast<int>((1.0f - x) / 0.02f + 0.5f);
    Frames(backFrames - 2);
    EXPECT_LT(row.transform().localScale().x, 1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(row.transform().localScale().x, 1.0f);
    // One switch comes from the tap and one from the direct call; reaching full size does not
    // count as another.
    EXPECT_EQ(switches, 2);
}

// A pane without a breaking animation cracks where the player sees it: no
// line before the first tap, more and longer lines with every tap, each
// within the pane's face and in front of it, and none once it breaks.
TEST_F(ObstaclesTest, TheGlassDrawsMoreAndLongerCracksWithEachTapUntilItBreaks)
{
    eng::SceneObject& block = world().CreateObject("Glass");
    block.transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
    block.AddComponent<eng::BoxCollider3D>().SetSize({3.0f, 1.0f, 1.0f});
    block.AddComponent<eng::BoxCollider2D>().SetSize({2.7f, 0.3f});
    eng::SceneObject& pane = world().CreateObject("Pane", &block.transform());
    // The scaled pane has half sizes 1.35, 0.3 and 0.15, which are the limits the crack checks
    // use. The block itself is moved to (1, 2), so those checks hold only for cracks placed
    // relative to the block.
    pane.transform().SetLocalScale({2.7f, 0.6f, 0.3f});
    pane.AddComponent<eng::MeshRenderer>();
    auto& glass = block.AddComponent<GlassBlock>();
    // With four clicks, the first three taps show growing damage and the fourth breaks the pane.
    glass.ClicksToBreak = 4;
    Frames(1);
    EXPECT_EQ(glass.VisibleCracks(), 0);
    struct Seen {
        int lines = 0;
        float reach = 0.0f;  // the farthest a line's end lies from the pane's middle
    };
    std::vector<Seen> seen;
    for (int tap = 1; tap <= 3; ++tap) {
        script.TapWorld(camera, block.transform().position());
        RunScript();
        Seen now;
        now.lines = glass.VisibleCracks();
        for (eng::Transform* child : block.transform().children()) {
            // Cracks are children of the block beside the pane. Skipping the pane and the inactive
            // children leaves just the lines on show.
            if (child == &pane.transform() || !child->gameObject().activeSelf()) {
                continue;
            }
            ASSERT_NE(child->gameObject().GetComponent<eng::MeshRenderer>(), nullptr);
            const glm::vec3 at = child->localPosition();
            const glm::vec3 scale = child->localScale();
            // A line's length is its x scale, so its ends lie half of that either way along its
            // rotated x axis. A line of scale 2 turned a quarter about z ends 1 unit above and 1
            // unit below its position.
            const glm::vec3 along = child->localRotation() * glm::vec3(scale.x * 0.5f, 0.0f, 0.0f);
            for (const glm::vec3 end : {at + along, at - along}) {
                EXPECT_LE(std::abs(end.x), 1.35f + 1e-3f);
                EXPECT_LE(std::abs(end.y), 0.3f + 1e-3f);
                now.reach = std::max(now.reach, glm::length(glm::vec2(end)));
            }
            EXPECT_LT(at.z, -0.15f);   // in front of the pane's face
            EXPECT_LT(scale.y, 0.1f);  // a thin line
        }
        seen.push_back(now);
    }
    EXPECT_GT(seen[0].lines, 0);
    EXPECT_GT(seen[1].lines, seen[0].lines);
    EXPECT_EQ(seen[2].lines, GlassBlock::kCrackLines);
    EXPECT_GT(seen[1].reach, seen[0].reach);
    EXPECT_GT(seen[2].reach, seen[1].reach);
    script.TapWorld(camera, block.transform().position());
    RunScript();
    EXPECT_TRUE(glass.GetState());
    EXPECT_EQ(glass.VisibleCracks(), 0);
}

// Leaves ClicksToBreak at its default and checks which collider goes at each stage, along with the
// look that belongs to it.
TEST_F(ObstaclesTest, TheGlassBreaksOnTheSixthTapAndEachLaterTapBreaksTheNextCollider)
{
    // The frame is the block's parent and has a 2D collider of its own, which shows at the end
    // that the glass looks for colliders only within its block.
    eng::SceneObject& frame = MakeWall("Frame", {0.0f, -3.0f}, {3.0f, 0.3f}, Layers::DefaultLayer);
    eng::SceneObject& block = world().CreateObject("Glass", &frame.transform());
    block.AddComponent<eng::BoxCollider3D>().SetSize({2.0f, 2.0f, 1.0f});
    eng::SceneObject& pane = world().CreateObject("Pane", &block.transform());
    pane.AddComponent<eng::BoxCollider2D>().SetSize({2.0f, 0.2f});
    // The pane's renderer sits on a child of the object with the collider, while the lower frame
    // has both on one object. Together they cover both places where a look has to be found and
    // switched off.
    auto& paneLook = world().CreateObject("PaneLook", &pane.transform()).AddComponent<eng::MeshRenderer>();
    eng::SceneObject& lower = world().CreateObject("LowerFrame", &block.transform());
    lower.AddComponent<eng::BoxCollider2D>().SetSize({2.0f, 0.2f});
    auto& lowerLook = lower.AddComponent<eng::MeshRenderer>();
    auto& glass = block.AddComponent<GlassBlock>();
    int switches = 0;
    glass.RegisterStateSwitchListener([&] { ++switches; });
    int inputs = 0;
    const auto sub = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([&] { ++inputs; });
    Frames(1);
    for (int i = 0; i < 5; ++i) {
        script.TapWorld(camera, block.transform().position());
        // The wait separates neighbouring taps. All five are queued first and play out in
        // RunScript.
        script.Wait(1);
    }
    RunScript();
    EXPECT_EQ(glass.Step(), 5);
    EXPECT_FALSE(glass.GetState());
    EXPECT_NE(pane.GetComponent<eng::BoxCollider2D>(), nullptr);
    script.TapWorld(camera, block.transform().position());
    RunScript();
    EXPECT_TRUE(glass.GetState());
    EXPECT_EQ(pane.GetComponent<eng::BoxCollider2D>(), nullptr);
    // Without a breaking animation the pane's look goes with it; the rest of the block keeps its own.
    EXPECT_FALSE(paneLook.enabled());
    EXPECT_TRUE(lowerLook.enabled());
    EXPECT_NE(lower.GetComponent<eng::BoxCollider2D>(), nullptr);
    for (int i = 0; i < 3; ++i) {
        script.TapWorld(camera, block.transform().position());
        script.Wait(1);
    }
    RunScript();
    Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(sub);
    EXPECT_EQ(inputs, 9);
    EXPECT_EQ(glass.Step(), 9);
    // The first later tap breaks the block's next collider (its look going
    // with it); the two after it find none left. Each tells the listeners.
    EXPECT_EQ(lower.GetComponent<eng::BoxCollider2D>(), nullptr);
    EXPECT_FALSE(lowerLook.enabled());
    // The breaking tap and the three after it make four notifications; the first five taps only
    // advance the step. The inputs and the step count every tap: 5 + 1 + 3 = 9.
    EXPECT_EQ(switches, 4);
    EXPECT_NE(frame.GetComponent<eng::BoxCollider2D>(), nullptr);  // not the block's: it stays
}

}  // namespace
