/*
 * Checks bowls whose doors open on a press, the button that turns a bowl around, and the counter
 * that opens after enough ball contacts. A press can come from a scripted tap, from Press and
 * Release, or from Activate, which does both at once. The fixture writes the input and camera
 * pause events into one list, so a test can compare both their number and their order.
 */
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"
#include "game/mechanisms/bowls/BowlCounterObject.h"
#include "game/mechanisms/bowls/BowlObject.h"
#include "game/mechanisms/bowls/BowlRotateButtonObject.h"

#include "eng/physics/Collision2D.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace {

using Game::Map::BowlCounterObject;
using Game::Map::BowlObject;
using Game::Map::BowlRotateButtonObject;

class BowlsTest : public pbtest::PointerRig {
protected:
    BowlsTest()
    {
        m_input = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe(
            [this] { events.push_back("input"); });
        m_pause = Events::MapEvents::MapEvents::OnPauseCameraMove().Subscribe(
            [this](bool p) { events.push_back(p ? "pause" : "resume"); });
    }
    // The handlers hold a pointer to this fixture, and the events live on after it, so both
    // subscriptions must end here.
    ~BowlsTest() override
    {
        Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(m_input);
        Events::MapEvents::MapEvents::OnPauseCameraMove().Unsubscribe(m_pause);
    }
    // Both doors start turned by 10 degrees, so an angle measured from the doors' own start can be
    // told from one measured from zero. The frame at the end lets the bowl start up before the
    // test touches it.
    BowlObject& MakeBowl(bool toggleable, bool openStart = false)
    {
        eng::SceneObject& o = world().CreateObject("Bowl");
        o.AddComponent<eng::BoxCollider3D>().SetSize({3.0f, 2.0f, 1.0f});
        auto door = [&](const char* name, float x) -> eng::Rigidbody2D& {
            eng::SceneObject& d = world().CreateObject(name, &o.transform());
            d.transform().SetLocalPosition({x, -1.0f, 0.0f});
            d.transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
            auto& body = d.AddComponent<eng::Rigidbody2D>();
            body.SetBodyType(eng::BodyType2D::Kinematic);
            d.AddComponent<eng::BoxCollider2D>().SetSize({1.4f, 0.2f});
            return body;
        };
        auto& bowl = o.AddComponent<BowlObject>();
        bowl.leftDoor = eng::Handle<eng::Rigidbody2D>(&door("Left", -0.75f));
        bowl.rightDoor = eng::Handle<eng::Rigidbody2D>(&door("Right", 0.75f));
        bowl.isToggleable = toggleable;
        bowl.isOpenStart = openStart;
        Frames(1);
        return bowl;
    }
    std::vector<std::string> events;

private:
    std::uint64_t m_input = 0;
    std::uint64_t m_pause = 0;
};

TEST_F(BowlsTest, AHoldBowlOpensWhilePressedAndAToggleBowlFlipsOnEachPress)
{
    BowlObject& hold = MakeBowl(false);
    // The tap lasts longer than the five frames that follow, so the bowl is checked while still
    // pressed. Running the rest of the script brings the release, which closes it.
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f}, 10);  // held for 10 frames
    for (int i = 0; i < 5; ++i) {
        Frames(1);
    }
    EXPECT_TRUE(hold.IsOpen());
    RunScript();
    EXPECT_FALSE(hold.IsOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"input", "pause", "resume"}));
    // Removed before the next bowl is made in the same place.
    world().DestroyImmediate(&hold.gameObject());

    BowlObject& toggle = MakeBowl(true);
    // For a toggle bowl the press makes the change and the release leaves it alone, so it takes
    // two full presses to open and close it.
    toggle.Press();
    toggle.Release();
    EXPECT_TRUE(toggle.IsOpen());
    toggle.Press();
    toggle.Release();
    EXPECT_FALSE(toggle.IsOpen());
}

// One call leaves the two kinds in opposite states: the release closes a hold bowl again, while a
// toggle bowl stays open. The events are compared before the second bowl is used, so the list
// holds one press only.
TEST_F(BowlsTest, ActivateIsAPressAndItsReleaseAtOnce)
{
    BowlObject& hold = MakeBowl(false);
    hold.Activate();
    EXPECT_FALSE(hold.IsOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"input", "pause", "resume"}));
    BowlObject& toggle = MakeBowl(true);
    toggle.Activate();
    EXPECT_TRUE(toggle.IsOpen());
}

TEST_F(BowlsTest, DoorsEaseToThirtyDegreesEitherSideOfTheLeftDoorsRotation)
{
    // With isOpenStart the bowl opens without a press. After five frames the angle must be
    // strictly between 0 and 30, which shows that it eases and doesn't jump.
    BowlObject& bowl = MakeBowl(false, true);
    Frames(5);
    EXPECT_FLOAT_EQ(bowl.DefaultRotation(), 10.0f);
    EXPECT_GT(bowl.OpenAngle(), 0.0f);
    EXPECT_LT(bowl.OpenAngle(), 30.0f);
    Frames(100);
    EXPECT_NEAR(bowl.OpenAngle(), 30.0f, 0.01f);
    // The doors swing in opposite directions from the same 10 degrees: 10 - 30 = -20 for the left
    // and 10 + 30 = 40 for the right.
    EXPECT_NEAR(bowl.leftDoor->rotation(), -20.0f, 0.05f);
    EXPECT_NEAR(bowl.rightDoor->rotation(), 40.0f, 0.05f);
}

TEST_F(BowlsTest, TheRotateButtonTurnsTheBowlHalfATurnAndBack)
{
    eng::SceneObject& root = world().CreateObject("BowlRoot");
    eng::SceneObject& button = world().CreateObject("RotateButton");
    auto& rotate = button.AddComponent<BowlRotateButtonObject>();
    rotate.BowlRoot = eng::Handle<eng::SceneObject>(&root);
    Frames(1);
    rotate.Activate();
    Frames(60);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1. The return to the start is checked the same way, through the w
    // part, which is 1 or -1 when there is no rotation.
    EXPECT_NEAR(std::abs(glm::dot(root.transform().localRotation(),
                                  glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)))),
                1.0f, 1e-4f);
    rotate.Press();
    rotate.Release();
    Frames(60);
    EXPECT_NEAR(std::abs(root.transform().localRotation().w), 1.0f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"input", "pause", "resume", "input", "pause", "resume"}));
}

TEST_F(BowlsTest, TheCounterOpensOnTheTenthActiveBallAndACountOfZeroOpensAtOnce)
{
    eng::SceneObject& o = MakeWall("Counter", {0.0f, 0.0f}, {2.0f, 0.5f}, Layers::DefaultLayer);
    eng::SceneObject& label = world().CreateObject("Label", &o.transform());
    auto& text = label.AddComponent<eng::TextRenderer>();
    auto& counter = o.AddComponent<BowlCounterObject>();
    counter.counterText = eng::Handle<eng::TextRenderer>(&text);
    Frames(1);
    EXPECT_EQ(text.text, "10");
    EXPECT_FLOAT_EQ(text.color.r, 1.0f);
    BallObject& active = MakeBall("Active", 5.0f, 5.0f, BallObject::BallState::ACTIVE);
    BallObject& grey = MakeBall("Grey", -5.0f, 5.0f, BallObject::BallState::NON_ACTIVE);
    auto hit = [&](BallObject& b) {
        eng::Collision2D c;
        c.selfCollider = o.GetComponent<eng::Collider2D>();
        c.otherCollider = b.gameObject().GetComponent<eng::Collider2D>();
        c.otherRigidbody = b.BallRigidbody();
        counter.OnCollisionEnter2D(c);
    };
    // Nine contacts of each ball bring the default count of 10 down to 1, so only the active ball
    // is counted, and the same one may count again and again.
    for (int i = 0; i < 9; ++i) {
        hit(active);
        hit(grey);
    }
    EXPECT_FALSE(counter.IsOpen());
    EXPECT_EQ(text.text, "1");
    hit(active);
    EXPECT_TRUE(counter.IsOpen());
    EXPECT_EQ(text.text, "0");
    EXPECT_FLOAT_EQ(text.color.g, 1.0f);
    // Another contact after opening leaves the count at 0 and doesn't take it to -1.
    hit(active);
    EXPECT_EQ(counter.CountCollisions(), 0);  // open: contacts no longer count

    eng::SceneObject& zero = world().CreateObject("ZeroCounter");
    // The count is set while the object is off, so the counter starts with zero and has to open
    // without any contact. It has no label either, so it must manage without counterText.
    zero.SetActive(false);
    auto& already = zero.AddComponent<BowlCounterObject>();
    already.SetCountCollisions(0);
    zero.SetActive(true);
    Frames(1);
    EXPECT_TRUE(already.IsOpen());
}

}  // namespace
