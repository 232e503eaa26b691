/*
 * Plays a chain level from a fixture file and checks when the chain gives way. Balls inside the
 * trigger are counted against a limit, the label shows how many are left, and at the limit the
 * chain is marked destroyed and its links come apart. One test lets the balls do all the work; the
 * other writes the counter and the limit directly, then takes away the joints' partners. Both need
 * Load first, since the pointers they use are null until then.
 */
#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/gates/Chain.h"

#include "eng/physics/HingeJoint2D.h"
#include "eng/ui/TextRenderer.h"

#include <gtest/gtest.h>

namespace {

using Game::Mechanisms::Chain;

// The chain fixture: five links between two kinematic end links, a trigger
// above them, a limit of 3 and three balls dropped onto the chain.
class ChainTest : public pbtest::MechanismTestRig {
protected:
    // Returns void because the ASSERT macros can only be used in a void function.
    void Load()
    {
        level = pbtest::LoadFixtureLevel(world(), "chain_level.json", keep);
        ASSERT_NE(level, nullptr);
        chain = pbtest::FindNamed(*level, "Chain")->GetComponent<Chain>();
        label = pbtest::FindNamed(*level, "Label")->GetComponent<eng::TextRenderer>();
        ASSERT_TRUE(chain != nullptr && label != nullptr);
    }

    pbtest::KeptLevel keep;
    // These three point into the loaded scene and own nothing.
    eng::SceneObject* level = nullptr;
    Chain* chain = nullptr;
    eng::TextRenderer* label = nullptr;
};

TEST_F(ChainTest, FixtureLevelTheThirdBallBreaksTheChainAndEveryoneFalls)
{
    Load();
    Frames(1);
    EXPECT_TRUE(chain->_activated);
    EXPECT_EQ(chain->_joints.size(), 4u);
    EXPECT_EQ(label->text, "3");
    EXPECT_TRUE(eng::Physics2D::Main().IsCollisionIgnored(
        *pbtest::FindNamed(*level, "Link1")->GetComponent<eng::Collider2D>(),
        *pbtest::FindNamed(*level, "Link0")->GetComponent<eng::Collider2D>()));

    ASSERT_TRUE(RunUntil([&] { return chain->_destroyed; }, 200));
    // Three balls against a limit of 3 would leave 0, but the label stops at 1.
    EXPECT_EQ(label->text, "1");
    EXPECT_TRUE(chain->_joints.empty());
    EXPECT_FALSE(pbtest::FindNamed(*level, "Link1")->GetComponent<eng::HingeJoint2D>()->enabled());
    EXPECT_NE(pbtest::FindNamed(*level, "Link2")->GetComponent<Game::Mechanisms::PlankDestroyer>(), nullptr);

    Frames(60);
    for (const char* name : {"Ball0", "Ball1", "Ball2"}) {
        EXPECT_LT(pbtest::FindNamed(*level, name)->transform().position().y, -2.0f) << name;
    }
    // 0.6 s after the break the links shrink away over 1 s and are gone.
    EXPECT_NE(pbtest::FindNamed(*level, "Link2"), nullptr);
    // The links need 0.6 + 1 = 1.6 s to vanish. After 60 frames (1.2 s) they are still there;
    // after 90 (1.8 s) they are gone.
    Frames(30);
    EXPECT_EQ(pbtest::FindNamed(*level, "Link2"), nullptr);
}

TEST_F(ChainTest, TheLabelCountsDownToOneAndAChainWithoutUsableJointsNeverBreaks)
{
    Load();
    chain->ballsLimit = 15.0f;
    struct Case {
        int inside;
        const char* shown;
    };
    // The label is the limit less the balls inside, held at 1 or more: 15 - 13 = 2, 15 - 14 = 1,
    // and 15 - 15 = 0 still reads "1".
    for (const Case c : {Case{0, "15"}, Case{1, "14"}, Case{13, "2"}, Case{14, "1"}, Case{15, "1"}}) {
        chain->_ballsInside = c.inside;
        chain->RefreshLabel();
        EXPECT_EQ(label->text, c.shown) << c.inside;
    }

    // Every joint held to the world: the limit marks the chain destroyed, nothing breaks.
    for (const char* name : {"Link0", "Link1", "Link2", "Link3"}) {
        // A hinge with no connected body is fixed to the world instead of to another link, so the
        // chain has no link pair to part.
        pbtest::FindNamed(*level, name)->GetComponent<eng::HingeJoint2D>()->SetConnectedBody(nullptr);
    }
    // Undoes the values set by the label cases, so that the three real balls are counted from
    // zero.
    chain->ballsLimit = 3.0f;
    chain->_ballsInside = 0;
    ASSERT_TRUE(RunUntil([&] { return chain->_destroyed; }, 200));
    // All four joints are still listed, whereas a real break empties the list.
    EXPECT_EQ(chain->_joints.size(), 4u);
    EXPECT_TRUE(pbtest::FindNamed(*level, "Link1")->GetComponent<eng::HingeJoint2D>()->enabled());
    EXPECT_EQ(pbtest::FindNamed(*level, "Link2")->GetComponent<Game::Mechanisms::PlankDestroyer>(), nullptr);
}

}  // namespace
