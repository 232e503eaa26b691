/*
 * Drives the finish-of-level presentation pieces against a real world, without running a game
 * loop. Each test builds a small object tree, wires the components' public handles and fields to
 * it, then moves time by hand through Step, Update, LateUpdate, the animators, the tween manager
 * or the routine scheduler. The checks read transforms, enabled flags and child counts, so they
 * see what a player would see rather than only stored state. Time, tweens, routines, the ball
 * colour source and the level look are shared by the whole process, so what a test leaves in them
 * can reach the next one. The last test swaps the hand-built trees for the game's own prefabs.
 */
#include "game/level/FinishPresentation.h"

#include "game/level/CompletePointView.h"
#include "game/level/LevelLook.h"

#include "GameRegistration.h"

#include "eng/anim/Animator.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/Transform.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

using Game::Map::FinishConfetti;
using Game::Map::FinishPlantHolder;
using Game::Map::MovingPlatformsAnimator;
using Game::Map::SunDrop;
using Game::Map::TempFinishFlower;

namespace {

// Supplies a fresh world for each test, since gtest constructs a new fixture object every time,
// plus a builder for plants with plain stage meshes. Objects come back as references into that
// world, which owns them.
class FinishPresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The scene builder adds nothing, so a test's world holds just the objects the test
        // creates itself.
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
    }
    void TearDown() override
    {
        // deltaTime is global and outlives the fixture. The growth test sets it to 1 s, and
        // without this reset a later test would start with that frame length.
        eng::Time::deltaTime = 0.0f;
        eng::Log::SetStderrEnabled(true);
    }

    // A plant whose first child holds `stages` stage meshes, all switched off.
    TempFinishFlower& Plant(int stages, int plantType = 0)
    {
        eng::SceneObject& plant = world.CreateObject("Plant");
        // The stage holder has to be the plant's first child: Shown reads the stages through
        // GetChild(0), and other tests add their own markers and bodies after it.
        eng::SceneObject& meshes = world.CreateObject("Stages", &plant.transform());
        for (int i = 0; i < stages; ++i) {
            eng::SceneObject& stage = world.CreateObject("Stage", &meshes.transform());
            stage.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cube(), nullptr).SetEnabled(false);
        }
        // The component goes on once the stage children exist. plantStage stays at its default
        // here, so a test sets it and then calls ControllerInit to get a stage shown.
        TempFinishFlower& flower = plant.AddComponent<TempFinishFlower>();
        flower.plantType = plantType;
        return flower;
    }
    // Collects the enabled flag of each stage in child order, so the index in the result is the
    // stage number. Every stage needs a MeshRenderer of its own, because the pointer is used
    // unchecked; a stage that is only a group of meshes cannot be read this way.
    static std::vector<bool> Shown(const TempFinishFlower& flower)
    {
        std::vector<bool> shown;
        const eng::Transform* stages = flower.transform().GetChild(0);
        for (std::size_t i = 0; i < stages->childCount(); ++i) {
            shown.push_back(stages->GetChild(i)->gameObject().GetComponent<eng::MeshRenderer>()->enabled());
        }
        return shown;
    }

    eng::World world;
};

}  // namespace

// Checks the pig's stored step and scale first, with no tween time passing, and then the visible
// swell by advancing the tween manager. The swell acts on the object in plantScale, not on the
// pig's own transform.
TEST_F(FinishPresentationTest, ThePigSwellsInStepsThatOnlyRise)
{
    TempFinishFlower& pig = Plant(0);
    pig.isBonus = true;
    eng::SceneObject& body = world.CreateObject("Body", &pig.transform());
    pig.plantScale = eng::Handle<eng::SceneObject>(&body);

    // The rows run in order on one pig, so each starts from the level the row before it left. A
    // growLevel of -1 means no step has been reached. The fill 0.55 goes from level 1 to 5 in one
    // call, and 0.5 afterwards leaves level 5 and scale 1.21 alone.
    struct Case {
        float fill;
        int growLevel;
        float scale;
    };
    // 0.02 is below every step; one call may jump several steps; a lower fill changes nothing.
    for (const Case& c : {Case{0.02f, -1, 1.0f}, Case{0.03f, 0, 1.03f}, Case{0.15f, 1, 1.06f},
                          Case{0.55f, 5, 1.21f}, Case{0.5f, 5, 1.21f}}) {
        pig.SetFillAmount(c.fill);
        EXPECT_EQ(pig.growLevel, c.growLevel) << c.fill;
        EXPECT_FLOAT_EQ(pig.pigScale, c.scale) << c.fill;
    }
    // Each step squashes to 0.8 x its scale and settles there; a new step replaces the running swell.
    auto& tweens = eng::TweenManager::Main();
    // At 0.2 s the height is at 1.1 times the resting size: 0.8 x 1.21 x 1.1 = 1.0648. By 0.8 s it
    // has settled at 0.8 x 1.21 = 0.968.
    tweens.Update(eng::UpdateKind::Scaled, 0.2f);
    EXPECT_NEAR(body.transform().localScale().y, 0.8f * 1.21f * 1.1f, 1e-4f);
    tweens.Update(eng::UpdateKind::Scaled, 0.6f);
    EXPECT_NEAR(body.transform().localScale().x, 0.8f * 1.21f, 1e-4f);
    // The final swell rises, squashes and comes back to the pig's own size.
    pig.GrowFlower(1.7f);
    tweens.Update(eng::UpdateKind::Scaled, 0.6f);
    EXPECT_NEAR(body.transform().localScale().y, 1.4f, 1e-4f);
    tweens.Update(eng::UpdateKind::Scaled, 0.1f);
    EXPECT_NEAR(body.transform().localScale().x, 1.4f, 1e-4f);
    tweens.Update(eng::UpdateKind::Scaled, 0.7f);
    EXPECT_NEAR(body.transform().localScale().y, 1.0f, 1e-4f);

    // The last step needs a fill above 0.975.
    EXPECT_FALSE(TempFinishFlower::PigStepFor(0.975f, 9).has_value());
    // The second argument is the level already reached, and a result comes back only for a higher
    // one. A fill of 0.975 gives step 9 from level 5 but nothing from level 9, and nothing follows
    // level 10.
    EXPECT_EQ(TempFinishFlower::PigStepFor(0.975f, 5).value().growLevel, 9);
    EXPECT_EQ(TempFinishFlower::PigStepFor(0.98f, 9).value().growLevel, 10);
    EXPECT_FALSE(TempFinishFlower::PigStepFor(0.98f, 10).has_value());

    // A plant that is not the pig does not swell.
    TempFinishFlower& plant = Plant(2);
    // isBonus is left untouched on this plant, so even a full fill keeps growLevel at its starting
    // -1.
    plant.SetFillAmount(1.0f);
    EXPECT_EQ(plant.growLevel, -1);
}

// GrowFlower only arms the change when given a delay; Update counts it down with the global
// deltaTime. The test calls Update itself, so the number of frames is exact.
TEST_F(FinishPresentationTest, APlantGrowsOneStageAfterItsDelayAndKeepsItsLastStage)
{
    TempFinishFlower& young = Plant(4);
    young.plantStage = 1;
    young.ControllerInit();
    EXPECT_EQ(Shown(young), (std::vector<bool>{false, true, false, false}));
    young.GrowFlower(1.7f);
    // Two frames of 1 s straddle the 1.7 s delay: after the first, 1 s has passed and stage 1
    // still shows; after the second, 2 s have passed and stage 2 replaces it.
    eng::Time::deltaTime = 1.0f;
    young.Update();
    EXPECT_EQ(Shown(young), (std::vector<bool>{false, true, false, false}));
    young.Update();
    EXPECT_EQ(Shown(young), (std::vector<bool>{false, false, true, false}));

    TempFinishFlower& grown = Plant(4);
    grown.plantStage = 3;
    grown.ControllerInit();
    // A zero delay takes effect without any Update. Stage 3 is the last of four, so growing must
    // keep index 3 rather than move on to an index with no mesh.
    grown.GrowFlower(0.0f);
    EXPECT_EQ(Shown(grown), (std::vector<bool>{false, false, false, true}));
}

// Two plants share kind 2 to show that GetFlower does not stop at the first match: it switches on
// each plant of the kind and returns the later one in the list. Plants of other kinds stay off,
// and an unknown kind gives null.
TEST_F(FinishPresentationTest, TheHolderShowsEveryPlantOfTheKindAndReturnsTheLast)
{
    eng::SceneObject& holderObject = world.CreateObject("Holder");
    FinishPlantHolder& holder = holderObject.AddComponent<FinishPlantHolder>();
    TempFinishFlower& rose = Plant(3, 1);
    TempFinishFlower& cactus = Plant(3, 2);
    TempFinishFlower& cactusToo = Plant(3, 2);
    for (TempFinishFlower* plant : {&rose, &cactus, &cactusToo}) {
        plant->gameObject().SetActive(false);
        holder.plants.emplace_back(&plant->gameObject());
    }
    EXPECT_EQ(holder.GetFlower(7, 0), nullptr);
    cactus.plantStage = -4;
    EXPECT_EQ(holder.GetFlower(2, -1), &cactusToo);
    EXPECT_TRUE(cactus.gameObject().activeSelf());
    EXPECT_EQ(cactus.plantStage, 0);  // a negative stage becomes 0
    EXPECT_FALSE(rose.gameObject().activeSelf());
}

// SetCounter only records how full the pot is; Animate, called when a drop is thrown, turns that
// into a new aim, and Step moves the platform towards it. Keeping these apart stops the platform
// from sinking ahead of the drops.
TEST_F(FinishPresentationTest, ThePlatformSinksWithTheThrownDropsAndShakesThePotOnce)
{
    eng::SceneObject& root = world.CreateObject("Platforms");
    eng::SceneObject& platformObject = world.CreateObject("Platform", &root.transform());
    // The height is set before ControllerInit because the sinking is measured from it. The full
    // travel is 1.99, so a counter of 50 aims at 2 - 0.995 = 1.005 and 100 aims at 0.01.
    platformObject.transform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    eng::SceneObject& sparkles = world.CreateObject("Sparkles", &root.transform());
    sparkles.SetActive(false);
    MovingPlatformsAnimator& platform = root.AddComponent<MovingPlatformsAnimator>();
    platform.plantPlatform = eng::Handle<eng::SceneObject>(&platformObject);
    platform.particlesHolder = eng::Handle<eng::SceneObject>(&sparkles);
    TempFinishFlower& plant = Plant(2);
    platform.ControllerInit(false);
    platform.SetFinishFlower(&plant);

    platform.SetCounter(50);
    EXPECT_FLOAT_EQ(platform.Aim().y, 2.0f);  // no drop thrown yet: the aim stays
    platform.Animate();
    EXPECT_NEAR(platform.Aim().y, 2.0f - 0.995f, 1e-5f);
    platform.Step(0.5f);  // one unit per second
    EXPECT_NEAR(platformObject.transform().position().y, 1.5f, 1e-5f);

    platform.SetCounter(100);
    platform.Animate();
    // 300 steps of 1/60 s make 5 s, well over the 1.49 s needed to go from 1.5 down to 0.01 at one
    // unit per second. The surplus steps also prove that the platform stops at its aim and that
    // arriving does not shake the plant again on every frame.
    for (int i = 0; i < 300; ++i) {
        platform.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(platformObject.transform().position().y, 0.01f, 1e-4f);
    EXPECT_TRUE(sparkles.activeSelf());
    EXPECT_EQ(plant.shakes, 1);
    platform.SetCounter(100);
    platform.Step(0.1f);
    EXPECT_EQ(plant.shakes, 1);  // the effect fires once a level

    // In a bonus level the platform starts sunk.
    eng::SceneObject& bonusObject = world.CreateObject("BonusPlatform");
    MovingPlatformsAnimator& bonus = bonusObject.AddComponent<MovingPlatformsAnimator>();
    // The platform is its own root here and starts at height 0, so starting sunk puts it the full
    // 1.99 below, at -1.99.
    bonus.plantPlatform = eng::Handle<eng::SceneObject>(&bonusObject);
    bonus.ControllerInit(true);
    EXPECT_NEAR(bonusObject.transform().position().y, -1.99f, 1e-5f);
}

// Follows one drop through its three phases: a short burst away from its start, a wait for as long
// as AllowFly is false, and the flight into the pot. Step returns true once the drop has arrived,
// which is how its caller knows it is done.
TEST_F(FinishPresentationTest, ASunDropBurstsAwayWaitsThenFliesIntoThePotOnce)
{
    eng::SceneObject& pot = world.CreateObject("Pot");
    pot.transform().SetPosition(glm::vec3(3.0f, -5.0f, 0.0f));
    eng::SceneObject& dropObject = world.CreateObject("SunDrop");
    SunDrop& drop = dropObject.AddComponent<SunDrop>();
    drop.Destination = eng::Handle<eng::SceneObject>(&pot);
    drop.AllowFly = false;
    int finished = 0;
    drop.OnFinished = [&finished] { ++finished; };
    // A fixed seed makes the random direction and spin repeatable. The checks still use only the
    // allowed ranges: a spin of 200 to 400 in either direction and a burst distance of 4.
    eng::RandomGenerator random(7);
    drop.Begin(random);
    EXPECT_GE(std::abs(drop.rotation), 200.0f);
    EXPECT_LT(std::abs(drop.rotation), 400.0f);
    EXPECT_NEAR(glm::length(drop.flyOffTarget - drop.startPos), 4.0f, 1e-4f);

    for (int i = 0; i < 9; ++i) {
        drop.Step(1.0f / 60.0f);  // 0.15 s: the burst of 0.125 s is over
    }
    EXPECT_LT(glm::length(dropObject.transform().position() - drop.flyOffTarget), 0.05f);
    for (int i = 0; i < 120; ++i) {
        EXPECT_FALSE(drop.Step(1.0f / 60.0f));  // held until it may fly
    }
    drop.AllowFly = true;
    bool arrived = false;
    // The flight gets at most 1 s, and the loop ends at the first true so that the later extra
    // Step is certain to come after arrival.
    for (int i = 0; i < 60 && !arrived; ++i) {
        arrived = drop.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(dropObject.transform().position().x, 3.0f, 1e-3f);
    // The drop ends 0.3 below the pot's own position, at -5 - 0.3 = -5.3, and has shrunk to almost
    // nothing by then.
    EXPECT_NEAR(dropObject.transform().position().y, -5.3f, 1e-3f);
    EXPECT_LT(dropObject.transform().localScale().x, 0.01f);
    // A Step after arrival must still return true without calling OnFinished again, so a caller
    // that keeps stepping cannot count one drop twice.
    EXPECT_TRUE(drop.Step(1.0f / 60.0f));
    EXPECT_EQ(finished, 1);
}

// With two colours and three pieces the list wraps round: the third piece takes the first colour
// again.
TEST_F(FinishPresentationTest, ConfettiTakesTheBallColoursInTurn)
{
    eng::SceneObject& holder = world.CreateObject("Confetti");
    eng::SceneObject& pieces = world.CreateObject("Pieces", &holder.transform());
    for (int i = 0; i < 3; ++i) {
        world.CreateObject("Piece", &pieces.transform())
            .AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cube(), nullptr);
    }
    pieces.SetActive(false);
    FinishConfetti& confetti = holder.AddComponent<FinishConfetti>();
    confetti.confetti = eng::Handle<eng::SceneObject>(&pieces);
    const eng::Color yellow(1.0f, 0.8f, 0.2f, 1.0f);
    const eng::Color pink(1.0f, 0.4f, 0.6f, 1.0f);
    // BallColors returns a reference to a shared function slot. The lambda captures this test's
    // local colours by reference, so the slot is emptied right after Show; left in place, it would
    // refer to dead variables once the test ends.
    FinishConfetti::BallColors() = [&] { return std::vector<eng::Color>{yellow, pink}; };
    confetti.Show();
    FinishConfetti::BallColors() = nullptr;

    EXPECT_TRUE(pieces.activeSelf());
    std::vector<eng::MeshRenderer*> renderers;
    pieces.GetComponentsInChildren(renderers, true);
    ASSERT_EQ(renderers.size(), 3u);
    const eng::Color expected[] = {yellow, pink, yellow};
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // The colour is read from each renderer's property block, so pieces can differ in colour
        // without each needing a material of its own.
        ASSERT_NE(renderers[i]->propertyBlock(), nullptr);
        EXPECT_EQ(renderers[i]->propertyBlock()->GetColor("_Color"), expected[i]) << i;
    }
}

TEST_F(FinishPresentationTest, TheFlowsHolderRidesThePlatformTurnsThePlantAndKeepsTheCatsLeafAboveThePot)
{
    // The pot with its sinking platform; the holder goes onto the platform.
    eng::SceneObject& potObject = world.CreateObject("Pot");
    auto& pot = potObject.AddComponent<Game::LevelComplete::CompletePointView>();
    eng::SceneObject& stage = world.CreateObject("FinishStage", &potObject.transform());
    auto& platform = stage.AddComponent<MovingPlatformsAnimator>();
    eng::SceneObject& carrier = world.CreateObject("PlantPlatform", &stage.transform());
    carrier.transform().SetLocalPosition(glm::vec3(0.0f, -0.85f, 0.0f));
    platform.plantPlatform = eng::Handle<eng::SceneObject>(&carrier);
    eng::SceneObject& holderObject = world.CreateObject("PlantHolder");
    holderObject.transform().SetPosition(glm::vec3(5.0f, 5.0f, 5.0f));
    FinishPlantHolder& holder = holderObject.AddComponent<FinishPlantHolder>();
    // The pot is handed only the holder and has to reach the platform's carrier through its own
    // children. The holder starts at (5, 5, 5) to prove that it is moved onto the carrier and not
    // merely given a new parent.
    pot.SetPlantHolder(holder);
    EXPECT_EQ(pot.PlantHolder(), &holder);
    EXPECT_EQ(holder.transform().parent(), &carrier.transform());
    EXPECT_EQ(holder.transform().position(), carrier.transform().position());

    // The turn copies the inner particles under the plant and the outer ones at its place.
    TempFinishFlower& plant = Plant(2, 4);
    plant.transform().SetParent(&holder.transform(), false);
    eng::SceneObject& inner = world.CreateObject("ParticlesIn");
    inner.SetActive(false);
    plant.particlesIn = eng::Handle<eng::SceneObject>(&inner);
    // Both handles use the same template, yet the plant gains exactly one child: only the inner
    // copy hangs under the plant, while the outer one is placed elsewhere in the tree.
    plant.particlesOut = eng::Handle<eng::SceneObject>(&inner);
    const std::size_t before = plant.transform().childCount();
    plant.FinishRotate();
    ASSERT_EQ(plant.transform().childCount(), before + 1);
    EXPECT_TRUE(plant.transform().GetChild(before)->gameObject().activeSelf());
    EXPECT_FALSE(inner.activeSelf());  // the template stays off

    // Drawn over the screens: the plant's own material copies take queue 3001.
    auto* shown = plant.transform().GetChild(0)->GetChild(1)->gameObject().GetComponent<eng::MeshRenderer>();
    // The stage meshes are built with a null material, so one is assigned before MakeOverUI, which
    // needs a material to copy.
    shown->SetSharedMaterial(eng::Material::Create("Lit", "MATERIAL_FINISH_PLANT"));
    plant.flowerRenderers = {eng::Handle<eng::MeshRenderer>(shown)};
    plant.MakeOverUI();
    EXPECT_EQ(shown->materials()[0]->renderQueue(), TempFinishFlower::kOverUiQueue);
    plant.plantStage = 1;
    plant.ControllerInit();
    EXPECT_EQ(plant.CurrentMeshRenderer(), shown);
    plant.Disappear();
    EXPECT_FALSE(shown->enabled());

    // The cat's leaf never sinks below the pot's bottom and eases down to it from above.
    eng::SceneObject& catObject = world.CreateObject("Cat");
    auto& ik = catObject.AddComponent<Game::Map::CatLeafIkController>();
    eng::SceneObject& leaf = world.CreateObject("Leaf", &catObject.transform());
    ik._leaf = eng::Handle<eng::SceneObject>(&leaf);
    ik.LeafGroundBlend = 0.5f;
    ik.LateUpdate();  // not active before the pot's bottom is known
    EXPECT_FLOAT_EQ(leaf.transform().position().y, 0.0f);
    ik.SetPotBottomPosY(1.0f);
    ik.LateUpdate();
    // From below, the leaf is lifted in one go to the pot's bottom plus its pivot offset, 1 +
    // 0.0133, with no blending.
    EXPECT_NEAR(leaf.transform().position().y, 1.0133f, 1e-5f);
    // From above, each LateUpdate covers the LeafGroundBlend share of the gap. Starting 2 above
    // the floor with a blend of 0.5, the leaf comes down by 1, to 2.0133.
    leaf.transform().SetPosition(glm::vec3(0.0f, 3.0133f, 0.0f));
    ik.LateUpdate();
    EXPECT_NEAR(leaf.transform().position().y, 2.0133f, 1e-5f);
}

TEST_F(FinishPresentationTest, TheFailedScreensCatTakesThePlantsPlaceInThePot)
{
    // The pot's holder with its cat and a grouped-stage plant: the cat comes
    // on at the plant's cat seat with its leaf above it, the plant goes 0.2 s later.
    eng::SceneObject& potObject = world.CreateObject("Pot");
    auto& pot = potObject.AddComponent<Game::LevelComplete::CompletePointView>();
    eng::SceneObject& holderObject = world.CreateObject("PlantHolder", &potObject.transform());
    FinishPlantHolder& holder = holderObject.AddComponent<FinishPlantHolder>();
    pot.plantHolder = eng::Handle<FinishPlantHolder>(&holder);
    eng::SceneObject& cat = world.CreateObject("Cat", &holderObject.transform());
    auto& ik = cat.AddComponent<Game::Map::CatLeafIkController>();
    holder._cat = eng::Handle<eng::SceneObject>(&cat);
    holder._catLeafIk = eng::Handle<Game::Map::CatLeafIkController>(&ik);
    cat.SetActive(false);

    TempFinishFlower& plant = Plant(0, 4);
    plant.transform().SetParent(&holderObject.transform(), false);
    plant.transform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    // This stage is a plain object with its mesh one level down, so showing and hiding it switches
    // the whole object, and the test reads activeSelf instead of a renderer flag.
    eng::SceneObject& stage =
        world.CreateObject("Stage0", &plant.transform().GetChild(0)->gameObject().transform());
    world.CreateObject("Leaf", &stage.transform())
        .AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), nullptr);
    eng::SceneObject& seat = world.CreateObject("CatPos", &plant.transform());
    seat.transform().SetPosition(glm::vec3(0.5f, 1.5f, 0.0f));
    eng::SceneObject& bottom = world.CreateObject("PotBottom", &plant.transform());
    plant.catPos = eng::Handle<eng::SceneObject>(&seat);
    plant.potBottom = eng::Handle<eng::SceneObject>(&bottom);
    plant.plantStage = 0;
    plant.ControllerInit();
    pot.SetFinishFlower(&plant);
    EXPECT_EQ(pot.FinishFlower(), &plant);

    // The routine waits on the global clock, so it starts from a known time.
    eng::Time::Reset();
    int done = 0;
    pot.CatAppearanceAnimation([&done] { ++done; });
    EXPECT_TRUE(cat.activeSelf());
    EXPECT_EQ(cat.transform().position(), seat.transform().position());
    EXPECT_TRUE(ik._isActive);
    // The leaf's floor follows the seat's height of 1.5 where the cat now sits, not the PotBottom
    // marker, which lies at the plant's height of 2.
    EXPECT_NEAR(ik._potBottom, 1.5f + ik._leafPivotOffset, 1e-5f);
    EXPECT_TRUE(stage.activeSelf());
    // The clock moves before the routines resume, so a wait sees the new time in the same frame.
    // Frames of 0.1 s and 0.15 s fall on either side of the 0.2 s wait.
    auto frame = [](float seconds) {
        eng::Time::time += seconds;
        eng::RoutineScheduler::Main().ResumeFrame();
    };
    frame(0.1f);
    EXPECT_EQ(done, 0);
    frame(0.15f);
    EXPECT_FALSE(stage.activeSelf());
    EXPECT_EQ(done, 1);
    frame(1.0f);
    EXPECT_EQ(done, 1);

    // Without a pot-bottom marker the cat stays where it is and the leaf
    // keeps above the plant's own height; with no cat and no plant the
    // routine still ends.
    cat.transform().SetPosition(glm::vec3(0.0f));
    // catPos is still set, so a missing potBottom alone is enough to leave the cat in place.
    plant.potBottom = {};
    // An empty callback is accepted here, so done can only rise through the later call that passes
    // one.
    pot.CatAppearanceAnimation({});
    EXPECT_EQ(cat.transform().position(), glm::vec3(0.0f));
    EXPECT_NEAR(ik._potBottom, 2.0f + ik._leafPivotOffset, 1e-5f);
    holder._cat = {};
    pot.SetFinishFlower(nullptr);
    pot.CatAppearanceAnimation([&done] { ++done; });
    frame(0.25f);
    EXPECT_EQ(done, 2);
}

// Loads both holder prefabs from the built assets, so a renamed state, a lost handle or a missing
// child in the data fails here even when the code is right. Both must behave alike, and
// SCOPED_TRACE names the one that failed.
TEST_F(FinishPresentationTest, TheShippedHoldersTurnShakeAndOpenTheirPlantsAndCopyTheirParticles)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    registry.SetAssetCatalogue(&catalogue);
    // The world has to know the game's component types before the prefab text is loaded, or its
    // components could not be created from their names.
    world.SetComponentRegistry(registry);
    Game::Map::LevelLook::Reset();
    for (const char* key : {"PlantHolder", "PlantHolderOld"}) {
        SCOPED_TRACE(key);
        const auto text = catalogue.ReadBuiltIn(catalogue.Find(key)->file);
        ASSERT_TRUE(text.has_value());
        std::string error;
        std::unique_ptr<eng::Prefab> prefab = eng::Prefab::Load(*text, key, world, registry, &error);
        ASSERT_NE(prefab, nullptr) << error;
        eng::SceneObject* root = prefab->Instantiate();
        Game::Map::LevelLook::Resolve(*root, catalogue);
        FinishPlantHolder& holder = *root->GetComponent<FinishPlantHolder>();

        // The sunflower turns on "playFast" and is back at rest in its idle state after the turn.
        TempFinishFlower* sunflower = holder.GetFlower(4, 0);
        ASSERT_NE(sunflower, nullptr);
        eng::Animator* turn = sunflower->finishRotateAnimator.Get();
        ASSERT_NE(turn, nullptr);
        ASSERT_NE(turn->controller(), nullptr);
        const eng::Transform& stages = *sunflower->transform().GetChild(0);
        sunflower->PlayIdleAnimation();
        // Advancing by zero lets the animator take a pending transition without using up any of
        // the new state's time, so the next 0.3 s counts fully towards the turn.
        turn->Advance(0.0f);  // the trigger's transition
        turn->Advance(0.3f);
        EXPECT_EQ(turn->currentStateName(), "PlayFast");
        EXPECT_LT((stages.localRotation() * glm::vec3(0.0f, 0.0f, 1.0f)).z, 0.0f);  // half way round
        turn->Advance(0.4f);
        turn->Advance(0.0f);
        EXPECT_EQ(turn->currentStateName(), "Idle");
        // The turn copies its sparkles under the plant and they fly.
        const std::size_t before = sunflower->transform().childCount();
        sunflower->FinishRotate();
        ASSERT_EQ(sunflower->transform().childCount(), before + 1);
        std::vector<eng::ParticleSystem*> systems;
        sunflower->transform().GetChild(before)->gameObject().GetComponentsInChildren(systems);
        ASSERT_FALSE(systems.empty());
        systems[0]->Simulate(0.05f);
        EXPECT_GT(systems[0]->particleCount(), 0);

        // A full pot shakes the plant and lights it; the shake settles back to its size.
        eng::Animator* own = sunflower->gameObject().GetComponent<eng::Animator>();
        ASSERT_NE(own, nullptr);
        // The count is taken again because FinishRotate has already added a child; the shake adds
        // one more for its light.
        const std::size_t lit = sunflower->transform().childCount();
        sunflower->ShakePot();
        EXPECT_EQ(sunflower->transform().childCount(), lit + 1);
        own->Advance(0.0f);
        own->Advance(0.12f);
        EXPECT_EQ(own->currentStateName(), "Shake");
        EXPECT_LT(sunflower->transform().localScale().y, 0.95f);
        own->Advance(0.6f);
        own->Advance(0.0f);
        EXPECT_NEAR(sunflower->transform().localScale().y, 1.0f, 1e-3f);

        // The bonus pot opens its lid and spins its coin when it grows.
        TempFinishFlower* bonusPot = holder.GetFlower(TempFinishFlower::kPlantBonusPot, 0);
        ASSERT_NE(bonusPot, nullptr);
        ASSERT_NE(bonusPot->PotAnimator.Get(), nullptr);
        ASSERT_NE(bonusPot->SeparatePotAnimator.Get(), nullptr);
        const eng::Transform* lid = bonusPot->PotAnimator->transform().Find("Lid");
        ASSERT_NE(lid, nullptr);
        const float closed = lid->localPosition().y;
        bonusPot->GrowFlower(0.0f);
        // One second in frames of 1/60 s gives both animators time to leave their starting states
        // and the lid time to rise by more than 0.2.
        for (int i = 0; i < 60; ++i) {
            bonusPot->PotAnimator->Advance(1.0f / 60.0f);
            bonusPot->SeparatePotAnimator->Advance(1.0f / 60.0f);
        }
        EXPECT_EQ(bonusPot->PotAnimator->currentStateName(), "Open");
        EXPECT_GT(lid->localPosition().y, closed + 0.2f);
        EXPECT_EQ(bonusPot->SeparatePotAnimator->currentStateName(), "Spin");

        // Each pig step copies its coins and puff, the puff widened by the step's scale.
        TempFinishFlower* pig = holder.GetFlower(TempFinishFlower::kPlantBonusPig, 0);
        ASSERT_NE(pig, nullptr);
        const std::size_t pigChildren = pig->transform().childCount();
        pig->SetFillAmount(0.55f);
        // The fill jumps straight to step 5, and the pig gains a single burst, not one for each
        // step passed over. Its two children keep the template's order, so index 1 is the puff in
        // both the copy and the source.
        ASSERT_EQ(pig->transform().childCount(), pigChildren + 1);
        const eng::Transform& burst = *pig->transform().GetChild(pigChildren);
        ASSERT_EQ(burst.childCount(), 2u);
        const auto* puff = burst.GetChild(1)->gameObject().GetComponent<eng::ParticleSystem>();
        const auto* source =
            pig->pigParticles->transform().GetChild(1)->gameObject().GetComponent<eng::ParticleSystem>();
        ASSERT_NE(puff, nullptr);
        EXPECT_NEAR(puff->radius, source->radius * 1.21f, 1e-4f);
    }
    // The catalogue and registry are locals and die before the fixture's world. The world is
    // emptied and put back on the main registry while they still exist, and the look resolved from
    // this catalogue is dropped.
    world.Clear();
    world.SetComponentRegistry(eng::ComponentRegistry::Main());
    Game::Map::LevelLook::Reset();
}
