/*
 * Checks how a level is laid out and how its starting pin is found and highlighted, using
 * hand-built object trees whose sizes can be worked out on paper. The fixture supplies a world
 * with one empty scene, and Block adds cubes of known height and position. The tests then call the
 * level code directly and compare heights, positions and object identities. No frames are run, so
 * every expected result must be in place as soon as the call returns.
 */
#include "game/level/LevelComponents.h"
#include "game/level/MapBuilder.h"
#include "game/level/StartPinChooser.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/anim/Animator.h"
#include "eng/core/Log.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

using Game::Map::Chunk;
using Game::Map::LevelDecor;
using Game::Map::Builders::MapBuilder;

namespace {

class MapBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stderr logging is a process-wide switch, so TearDown turns it back on for the tests that
        // run after this one.
        eng::Log::SetStderrEnabled(false);
        // The scene callback adds nothing, so a test measures just the objects it creates itself.
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // A unit cube at that height under the parent.
    eng::SceneObject& Block(eng::SceneObject& parent, float y, float height = 1.0f)
    {
        eng::SceneObject& block = world.CreateObject("Block", &parent.transform());
        block.transform().SetLocalPosition(glm::vec3(0.0f, y, 0.0f));
        // The cube is scaled about its centre, so the block spans y - height / 2 to y + height /
        // 2. With y = -8 and height = 2 that is -9 to -7.
        block.transform().SetLocalScale(glm::vec3(1.0f, height, 1.0f));
        block.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cube(), nullptr);
        return block;
    }

    eng::World world;
};

}  // namespace

TEST_F(MapBuilderTest, ChunksAreMeasuredByTheirLeafRenderersAndStackedOneUnitApart)
{
    // The cubes span 1 to 2 and -2 to -1, so the box is 4 high around 0. They hang below Group,
    // which has no renderer, so the measuring has to go deeper than the direct children. The
    // offset starts at 1 to show that the call overwrites it.
    eng::SceneObject& chunk = world.CreateObject("Chunk_Top_1");
    eng::SceneObject& group = world.CreateObject("Group", &chunk.transform());
    Block(group, 1.5f);
    Block(group, -1.5f);
    float offset = 1.0f;
    EXPECT_NEAR(Chunk::GetChunkSize(chunk, offset), 4.0f, 1e-4f);
    EXPECT_EQ(offset, 0.0f);
    // One unit of padding on top stretches the box to -2..3, which is 5 high with its centre at
    // 0.5. The offset is the negated centre: added to the wanted box centre, it gives the position
    // for the chunk object.
    Chunk& padding = chunk.AddComponent<Chunk>();
    padding.TopPadding = 1.0f;
    EXPECT_NEAR(Chunk::GetChunkSize(chunk, offset), 5.0f, 1e-4f);
    EXPECT_NEAR(offset, -0.5f, 1e-5f);

    // A chunk with nothing to measure is 0 high, not minus infinity.
    eng::SceneObject& empty = world.CreateObject("Chunk_Empty");
    world.CreateObject("Marker", &empty.transform());
    EXPECT_EQ(Chunk::GetChunkSize(empty, offset), 0.0f);

    // Boxes of 4 and 6 without paddings: centres at -5 and -11, a gap of 1.
    EXPECT_EQ(MapBuilder::StackPositions({4.0f, 6.0f}, {0.0f, 0.0f}), (std::vector<float>{-5.0f, -11.0f}));
    // A chunk with unequal paddings shifts only itself: the next box still starts 1 below its box.
    const auto padded = MapBuilder::StackPositions({4.0f, 6.0f, 2.0f}, {-0.5f, 0.0f, 0.0f});
    // Taking the offset off the chunk position gives the box centre, and half the height of 4
    // below that is the bottom edge. The later chunks have offset 0, so their positions are
    // already their box centres.
    const float boxBottom0 = (padded[0] - -0.5f) - 2.0f;
    const float boxTop1 = padded[1] + 3.0f;
    EXPECT_NEAR(boxBottom0 - boxTop1, 1.0f, 1e-5f);
    EXPECT_NEAR((padded[1] - 3.0f) - (padded[2] + 1.0f), 1.0f, 1e-5f);
}

TEST_F(MapBuilderTest, ThePotSitsBelowTheLowestRendererOfTheLevel)
{
    eng::SceneObject& level = world.CreateObject("Level");
    Block(level, -8.0f, 2.0f);  // bottom at -9
    Block(level, 3.0f);
    // Its bottom would be at -30.5, far below the others, so counting it would change the result
    // at once.
    eng::SceneObject& hidden = Block(level, -30.0f);
    hidden.SetActive(false);  // inactive renderers do not count
    EXPECT_NEAR(LevelDecor::LowestRendererY(level), -9.0f, 1e-4f);

    eng::SceneObject& decorObject = world.CreateObject("LevelDecor");
    LevelDecor& decor = decorObject.AddComponent<LevelDecor>();
    eng::SceneObject& pot = world.CreateObject("Pot", &decorObject.transform());
    eng::SceneObject& shelf = world.CreateObject("Shelf", &decorObject.transform());
    shelf.transform().SetPosition(glm::vec3(0.0f, -2.0f, 0.0f));
    decor.CompletePoint = eng::Handle<eng::SceneObject>(&pot);
    decor.MoveWithCompletePoint = {eng::Handle<eng::SceneObject>(&shelf)};
    decor.PositionObjects(level);
    // The pot is placed from the lowest visible edge, -9, not from a block's centre.
    EXPECT_NEAR(pot.transform().position().y, -9.0f - LevelDecor::kPotBelowLevel, 1e-4f);
    // The shelf keeps its own -2 and is shifted by the pot's new height plus 0.9. With a pot at
    // -10, for example, it would end at -2 - 10 + 0.9 = -11.1.
    EXPECT_NEAR(shelf.transform().position().y, -2.0f + (-9.0f - LevelDecor::kPotBelowLevel) + 0.9f, 1e-4f);
}

TEST_F(MapBuilderTest, TheHighestMarkedPinStartsTheLevel)
{
    using Game::Mechanisms::PinObject;
    eng::SceneObject& level = world.CreateObject("Level");
    // Returns a reference to the component itself, so a test can change the mark later and compare
    // the chosen pin by address.
    auto pin = [&](const char* name, float y, bool marked) -> PinObject& {
        eng::SceneObject& o = world.CreateObject(name, &level.transform());
        o.transform().SetPosition(glm::vec3(0.0f, y, 0.0f));
        PinObject& p = o.AddComponent<PinObject>();
        p.isStartPin = marked;
        return p;
    };
    pin("Low", 3.0f, true);
    PinObject& seven = pin("Seven", 7.0f, true);
    PinObject& unmarked = pin("Top", 9.0f, false);
    // The unmarked pin at 9 is higher, but a marked pin goes before it; among the marked ones 7
    // beats 3.
    EXPECT_EQ(Game::Map::StartPinChooser::Choose(level), &seven);
    seven.isStartPin = false;
    level.transform().Find("Low")->gameObject().GetComponent<PinObject>()->isStartPin = false;
    EXPECT_EQ(Game::Map::StartPinChooser::Choose(level), &unmarked);  // none marked: the highest
    // In this start mode no pin is chosen, although the level still holds all three.
    level.AddComponent<Game::Map::LevelTapOnSwitcher>().StartTap =
        Game::Map::LevelTapOnSwitcher::StartTapType::TapToStart;
    EXPECT_EQ(Game::Map::StartPinChooser::Choose(level), nullptr);
}

TEST_F(MapBuilderTest, TheStartPinsLookIsCopiedOntoTheStartPinLayerWithoutItsColliderOrPin)
{
    using Game::Mechanisms::PinObject;
    eng::SceneObject& level = world.CreateObject("Level");
    eng::SceneObject& latches = world.CreateObject("Latches", &level.transform());
    Block(latches, 0.5f);
    eng::SceneObject& pinObject = world.CreateObject("Pin", &level.transform());
    PinObject& pin = pinObject.AddComponent<PinObject>();
    // The latches are a sibling of the pin, not its child, so their renderers are reached through
    // this handle.
    pin.latchesHolder = eng::Handle<eng::SceneObject>(&latches);
    eng::SceneObject& body = Block(pinObject, 2.0f);
    Block(pinObject, 3.0f).SetActive(false);  // switched off: not copied

    // The pin's attention animator, off until it is the start pin.
    eng::SceneObject& offset = world.CreateObject("PinOffset", &pinObject.transform());
    auto& attention = offset.AddComponent<eng::Animator>();
    attention.SetEnabled(false);
    pin.pinOffset = eng::Handle<eng::SceneObject>(&offset);

    Game::Map::StartPin& marker = Game::Map::StartPinChooser::Mark(pin);
    // Marking again returns the existing marker, so callers may repeat it without stacking markers
    // on the pin.
    EXPECT_EQ(&Game::Map::StartPinChooser::Mark(pin), &marker);  // one marker
    EXPECT_EQ(pin.StartPin(), &marker);
    marker.Prepare();
    marker.Prepare();  // once only
    // One copy for the latch and one for the body; a second round of copying would make 4. The
    // check stops the test before the indexing below could run past the end.
    ASSERT_EQ(marker.copies.size(), 2u);
    const eng::SceneObject* latchCopy = marker.copies[0].Get();
    const eng::SceneObject* bodyCopy = marker.copies[1].Get();
    ASSERT_NE(latchCopy, nullptr);
    ASSERT_NE(bodyCopy, nullptr);
    // A copy hangs under the same parent as its original, so it moves along with it.
    EXPECT_EQ(latchCopy->transform().parent(), &latches.transform());
    EXPECT_EQ(bodyCopy->transform().parent(), &pinObject.transform());
    EXPECT_EQ(bodyCopy->transform().position(), body.transform().position());
    for (const eng::SceneObject* copy : {latchCopy, bodyCopy}) {
        EXPECT_EQ(copy->layer(), Game::Mechanisms::LayersController::StartPinLayer);
        ASSERT_NE(copy->GetComponent<eng::MeshRenderer>(), nullptr);
        EXPECT_EQ(copy->GetComponent<eng::MeshRenderer>()->mesh(), eng::PrimitiveMeshes::Cube());
        EXPECT_EQ(copy->GetComponent<PinObject>(), nullptr);
    }
    EXPECT_TRUE(attention.enabled());
}
