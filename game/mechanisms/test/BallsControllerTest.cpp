/*
 * Runs a BallsController and its colour, model and particle parts in a small test world and checks
 * what they leave on the balls: layer, flags, scale, renderer colours, meshes and burst counters.
 * Balls come from the rig's MakeBall, and tests of level-wide passes also enter them in the
 * MapTools list before calling the controller. Some tests reach the controller through the static
 * map events, others call its parts directly. The white-ball switch is static state shared by the
 * tests, so whoever sets it clears it again right after the call. The particle tests also compare
 * allocation counts taken before and after a run of bursts.
 */
#include "AllocationCounter.h"
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallsController.h"

#include "eng/core/Random.h"
#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/Physics3D.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Texture2D.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallColorsController;
using Game::Mechanisms::BallsController;

// The ids are picked to be told apart: tests select 7 for the striped skin, the bonus level yields
// the name stored under 1000, and 42 is left out so that a lookup can fail.
Game::Views::BallViewDatabase Skins()
{
    Game::Views::BallViewDatabase db;
    db.balls.push_back({0, "BallDefault"});
    db.balls.push_back({7, "BallStriped"});
    db.balls.push_back({1000, "BallCoin"});
    return db;
}

class BallsControllerTest : public pbtest::MechanismTestRig {
protected:
    BallsControllerTest()
    {
        // Instead of changing renderers, the fixture notes each skin as "ball name:model name", so
        // a test can check which skin went to whom, and how often, without building template
        // objects. Members are initialised before this body runs, so models exists although it is
        // declared after controller.
        controller.ballModelController().applyModel = [this](BallObject& b, const std::string& model) {
            models.push_back(b.gameObject().name() + ":" + model);
        };
    }
    BallsController controller{Skins()};
    std::vector<std::string> models;
};

TEST_F(BallsControllerTest, ACreatedBallIsAnActiveListedBallOfTheLevelOnce)
{
    std::vector<std::string> followed;
    controller.followBall = [&](BallObject& b) { followed.push_back(b.gameObject().name()); };
    // The ball starts as a waiting one on the non-active layer, so the active layer and flags seen
    // afterwards can only come from the calls that follow.
    BallObject& ball = MakeBall("Spawned", 0, 0, BallObject::BallState::NON_ACTIVE);
    ball.gameObject().SetLayer(Layers::NonActiveBallLayer);
    controller.CreateBall(ball);
    EXPECT_EQ(ball.gameObject().layer(), Layers::ActiveBallLayer);
    EXPECT_TRUE(ball.ballIsActive);
    EXPECT_TRUE(ball.alreadyActivated);
    EXPECT_FALSE(ball.BallRigidbody()->isKinematic());
    EXPECT_EQ(followed, std::vector<std::string>{"Spawned"});
    EXPECT_EQ(MapTools::GetBalls().size(), 1u);  // listed once, however many add it
    // Only a band is checked, 0.42 to 0.58 with both ends allowed, so the scale given by
    // CreateBall may vary from ball to ball within it.
    const float scale = ball.transform().localScale().x;
    EXPECT_GE(scale, 0.42f);
    EXPECT_LE(scale, 0.58f);
    EXPECT_EQ(ball.ballType, BallObject::BallState::NON_ACTIVE);  // left as the template had it
}

TEST_F(BallsControllerTest, TheGreyBallEventActivatesOnceAndAboutThreeInTenBurst)
{
    int greyBalls = 0;
    for (int i = 0; i < 200; ++i) {
        BallObject& grey = MakeBall("Grey" + std::to_string(i), 2.0f * static_cast<float>(i), 50,
                                    BallObject::BallState::NON_ACTIVE);
        // 0.55 is large enough to take a skin (the size test below refuses 0.45 and accepts 0.5),
        // which the count of 200 models further down relies on.
        grey.transform().SetLocalScale(glm::vec3(0.55f));
        // The controller is reached only through this static event, so the test also covers its
        // subscription.
        Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(grey);
        Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(grey);  // already activated: nothing more
        greyBalls += grey.ballType == BallObject::BallState::ACTIVE ? 1 : 0;
    }
    EXPECT_EQ(greyBalls, 200);
    // At a chance of 0.3, 200 balls give about 60 bursts, and the bounds leave 20 on either side
    // for luck. If the repeated event drew again for each ball, the mean would be about 120 and
    // break the upper bound.
    const auto bursts = controller.ballParticlesController().activationBursts;
    EXPECT_GT(bursts, 40);
    EXPECT_LT(bursts, 80);
    EXPECT_EQ(models.size(), 200u);  // each got the skin once

    // Activations are counted apart from deaths, so after 200 of them a single deactivation must
    // bring deathBursts to exactly 1.
    BallObject& dead = MakeBall("Dead", -5, 0, BallObject::BallState::ACTIVE);
    dead.DeactivateBall();
    EXPECT_EQ(controller.ballParticlesController().deathBursts, 1);
}

TEST_F(BallsControllerTest, SkinsGoOnlyToBigEnoughBallsExceptInBonusLevelsAndAMissingSkinIsLogged)
{
    BallObject& small = MakeBall("Small", 0, 0, BallObject::BallState::ACTIVE);
    // The two scales enclose the size limit for skins: 0.45 must be refused and 0.5 accepted.
    small.transform().SetLocalScale(glm::vec3(0.45f));
    BallObject& big = MakeBall("Big", 1, 0, BallObject::BallState::ACTIVE);
    big.transform().SetLocalScale(glm::vec3(0.5f));
    auto& model = controller.ballModelController();
    model.activeBall = 7;
    EXPECT_FALSE(model.SetupModel(small));
    EXPECT_TRUE(model.SetupModel(big));
    // In a bonus level neither the size nor the chosen ball counts: the small ball now gets a
    // skin, and it is BallCoin although activeBall is still 7.
    model.bonusLevel = true;
    EXPECT_TRUE(model.SetupModel(small));
    // Two entries for three calls: the refused one must not have reached applyModel.
    EXPECT_EQ(models, (std::vector<std::string>{"Big:BallStriped", "Small:BallCoin"}));

    model.bonusLevel = false;
    model.activeBall = 42;
    std::vector<std::string> lines;
    // The callback holds a reference to lines, so it has to be unsubscribed before that vector
    // goes out of scope. The text arrives as a view and is copied into a string to outlast the
    // call.
    const auto sink = eng::Log::Subscribe(
        [&](eng::LogKind, std::string_view, std::string_view text) { lines.emplace_back(text); });
    EXPECT_FALSE(model.SetupModel(big));
    eng::Log::Unsubscribe(sink);
    // The whole capture is searched, so other messages logged in the meantime do not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Can't find ball type: 42"), lines.end());
}

TEST_F(BallsControllerTest, TheLevelLookGreysWaitingBallsAndWhiteBallsOverrideThePalette)
{
    BallObject& grey = MakeBall("Grey", 0, 0, BallObject::BallState::NON_ACTIVE);
    BallObject& active = MakeBall("Active", 1, 0, BallObject::BallState::ACTIVE);
    // Cleared by hand so that the set-up below has something to set; the check after it would
    // otherwise prove nothing.
    active.alreadyActivated = false;
    for (BallObject* b : {&grey, &active}) {
        MapTools::AddBall(eng::Handle<BallObject>(b));
    }
    controller.SetupBallColorAndScale(true);
    EXPECT_TRUE(active.alreadyActivated);
    const eng::Color g = BallColorsController::ColorOf(grey);
    EXPECT_NEAR(g.r, g.b, 0.08f);  // a cool grey
    const eng::Color c = BallColorsController::ColorOf(active);
    // The gap between the strongest and the weakest channel is 0 for pure grey or white, so a gap
    // above 0.3 means a real colour.
    EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.3f);  // a saturated palette colour
    // The switch is static and would carry over into later tests, so it goes back to false
    // straight after the recolouring. The colours already written to the balls stay, and are read
    // afterwards.
    BallColorsController::UseWhiteBalls = true;
    controller.ballColorsController().ColorizeAllBalls();
    BallColorsController::UseWhiteBalls = false;
    EXPECT_NEAR(BallColorsController::ColorOf(active).r, eng::Color::FromHex(BallColorsController::kWhite).r,
                1e-5f);
    // The waiting ball turns white too: the switch overrides the grey as well as the palette.
    EXPECT_NEAR(BallColorsController::ColorOf(grey).g, eng::Color::FromHex(BallColorsController::kWhite).g,
                1e-5f);

    // Tearing down hides the listed ball and takes the controller off the static event. A listener
    // left there could be called after the controller is gone.
    controller.ControllerDestroy();
    EXPECT_FALSE(grey.gameObject().activeSelf());
    EXPECT_EQ(Events::MapEvents::MapEvents::OnNonActiveBallCollide().ListenerCount(), 0u);
}

TEST_F(BallsControllerTest, ActiveBallsTakeThePictureColourBehindThemAndTheBaseColourOffIt)
{
    auto red = std::make_shared<eng::Material>(nullptr);
    // The only base material, so a ball that misses the picture has just one colour to fall back
    // on.
    red->SetColor("_LightColor", eng::Color(1, 0, 0, 1));
    red->SetColor("_ShadowColor", eng::Color(0.5f, 0, 0, 1));
    controller.ballColorsController().ballMaterials = {red};
    // A 2 x 1 picture, left half blue, right half green, over x -2..2 at z = -2.
    eng::SceneObject& picture = world().CreateObject("Picture");
    picture.SetLayer(Layers::PictureMarkerLayer);
    picture.transform().SetPosition({0, 0, -2});
    // Two triangles form the quad, and u runs from 0 at x = -2 to 1 at x = 2. A ball at x = -1 is
    // in front of u = 0.25, the blue texel; one at x = 1 is in front of u = 0.75, the green one; x
    // = 5 is past the edge.
    picture.AddComponent<eng::MeshCollider3D>().SetMesh({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}},
                                                        {0, 1, 2, 0, 2, 3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto texture = std::make_shared<eng::Texture2D>(2, 1);
    texture->SetPixel(0, 0, eng::Color(0, 0, 1, 1));
    texture->SetPixel(1, 0, eng::Color(0, 1, 0, 1));
    auto material = std::make_shared<eng::Material>(nullptr);
    material->SetMainTexture(texture);
    picture.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
    auto& marker = picture.AddComponent<Game::Map::PictureController::PictureMarker>();
    eng::Physics3D::Main();

    BallObject& left = MakeBall("Left", -1, 0, BallObject::BallState::ACTIVE);
    BallObject& right = MakeBall("Right", 1, 0, BallObject::BallState::ACTIVE);
    BallObject& outside = MakeBall("Outside", 5, 0, BallObject::BallState::ACTIVE);
    // Placed in front of the blue half on purpose: if it stays white, that is because of its state
    // and not because it missed the picture.
    BallObject& grey = MakeBall("Grey", -1, 1, BallObject::BallState::NON_ACTIVE);
    for (BallObject* b : {&left, &right, &outside, &grey}) {
        MapTools::AddBall(eng::Handle<BallObject>(b));
    }
    BallColorsController::UseWhiteBalls = true;  // pictures still colour
    controller.ApplyBallsColorsFromPicture(marker);
    BallColorsController::UseWhiteBalls = false;
    // Left and right are each checked on the channel that only their own half of the picture has,
    // so swapped halves would fail.
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(left).b, 1.0f);
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(right).g, 1.0f);
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(outside).r, 1.0f);  // the base colour
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(grey).r, 1.0f);     // untouched: never coloured (white)
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(grey).g, 1.0f);
}

}  // namespace

namespace {

// Sets both the light and the shadow colour, so nothing has to be derived from the main colour.
// Tests that want the derived shade build their material by hand instead.
std::shared_ptr<eng::Material> LitMaterial(unsigned light, unsigned shadow)
{
    auto m = eng::Material::Create("Lit");
    m->SetColor("_LightColor", eng::Color::FromHex(light));
    m->SetColor("_ShadowColor", eng::Color::FromHex(shadow));
    return m;
}

// Keeps the hue and drops saturation and value, for comparing colours that may differ in
// brightness but must be of the same tint.
float HueOf(const eng::Color& c)
{
    float h = 0, s = 0, v = 0;
    c.ToHsv(h, s, v);
    return h;
}

}  // namespace

TEST_F(BallsControllerTest, TheLevelTemplatesAndTheSchemeGiveTheBallColours)
{
    // Builds a level template: an object whose renderer carries the material. A null material
    // gives a bare object, used for the parent that only groups the colour templates.
    auto holder = [&](const std::string& name, std::shared_ptr<eng::Material> m) -> eng::SceneObject& {
        eng::SceneObject& o = world().CreateObject(name);
        if (m) {
            o.AddComponent<eng::MeshRenderer>().SetSharedMaterial(std::move(m));
        }
        return o;
    };
    eng::SceneObject& colours = holder("BallColors", nullptr);
    auto plain = eng::Material::Create("Lit");  // only a main colour: its shade is derived
    plain->SetColor(eng::Color::FromHex(0x4CBF5C));
    // Each child of the group stands for one ball colour, so two children must turn into two
    // entries in ballMaterials.
    for (auto m : {LitMaterial(0xE8483B, 0x801010), plain}) {
        holder("Colour", m).transform().SetParent(&colours.transform());
    }
    eng::SceneObject& inactive = holder("Inactive", LitMaterial(0x777777, 0x333333));
    eng::SceneObject& simulated = holder("Simulated", LitMaterial(0xAAAAAA, 0x555555));
    auto& colors = controller.ballColorsController();
    colors.ControllerInit({&colours, &inactive, &simulated});
    // Stops the test here on a mismatch, since the colour counts below assume exactly these two.
    ASSERT_EQ(colors.ballMaterials.size(), 2u);
    // With a single variant there is nothing to choose between, so the simulated ball's colour can
    // be checked exactly.
    colors.simulatedVariants = {LitMaterial(0x123456, 0x010203)};  // the scheme's variants

    BallObject& grey = MakeBall("Grey", 0, 0, BallObject::BallState::NON_ACTIVE);
    BallObject& sim = MakeBall("Sim", 1, 0, BallObject::BallState::NON_ACTIVE_SIMULATED);
    std::vector<BallObject*> active;
    for (int i = 0; i < 20; ++i) {
        active.push_back(&MakeBall("Active" + std::to_string(i), 2.0f + static_cast<float>(i), 0,
                                   BallObject::BallState::ACTIVE));
    }
    MapTools::AddBall(eng::Handle<BallObject>(&grey));
    MapTools::AddBall(eng::Handle<BallObject>(&sim));
    for (BallObject* b : active) {
        MapTools::AddBall(eng::Handle<BallObject>(b));
    }
    // The colours are picked at random; the fixed seed makes the split among the twenty balls the
    // same on each run.
    eng::Random::InitState(7);
    controller.SetupBallColorAndScale(false);
    // Turns the float channels back into a 0xRRGGBB number. Rounding matters: 0x77 is stored as
    // 119 / 255, and multiplying back may land just under 119, which plain truncation would make
    // 118.
    auto hex = [](const BallObject& b) {
        const eng::Color c = BallColorsController::ColorOf(b);
        auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)); };
        return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    };
    EXPECT_EQ(hex(grey), 0x777777u);
    EXPECT_EQ(hex(sim), 0x123456u);
    // The sum of 20 shows that no ball has a third colour, and the two separate checks that both
    // colours are in use.
    int red = 0, green = 0;
    for (BallObject* b : active) {
        red += hex(*b) == 0xE8483Bu ? 1 : 0;
        green += hex(*b) == 0x4CBF5Cu ? 1 : 0;
    }
    EXPECT_EQ(red + green, 20);  // only the level's colours
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    // The shade is read from the renderer's property block, where it is set per ball. The given
    // shade 0x801010 sums to about 0.63, while white would sum to 3.
    const eng::Color shadow =
        active.front()->gameObject().GetComponent<eng::MeshRenderer>()->propertyBlock()->GetColor("_SColor");
    EXPECT_LT(shadow.r + shadow.g + shadow.b, 1.6f);  // a darker side, given or derived
    colors.ColorizeAllBalls();                        // the scheme's variants are for the level start only
    EXPECT_EQ(hex(sim), 0xAAAAAAu);
}

TEST_F(BallsControllerTest, BurstsComeInTheBallsHueAtTheDocumentedRatesFromAPool)
{
    BallObject& ball = MakeBall("Ball", 1.5f, 2.5f, BallObject::BallState::ACTIVE);
    controller.ballColorsController().ColorizeBall(ball, eng::Color::FromHex(0x3C8DE0));
    auto& particles = controller.ballParticlesController();
    // Reseeds, makes 2000 requests and returns the increase, because the counter keeps running
    // across calls.
    auto draws = [&](int seed) {
        eng::Random::InitState(seed);
        std::int64_t before = particles.activationBursts;
        for (int i = 0; i < 2000; ++i) {
            particles.CreateActivationParticles(ball);
        }
        return particles.activationBursts - before;
    };
    const auto first = draws(11);
    EXPECT_EQ(draws(11), first);  // the same seed, the same bursts
    // The tolerance allows 520 to 680 bursts out of 2000, about four standard deviations either
    // way.
    EXPECT_NEAR(static_cast<double>(first) / 2000.0, 0.3, 0.04);

    particles.CreateDeactivationParticles(ball.gameObject());
    EXPECT_EQ(particles.deathBursts, 1);
    eng::ParticleSystem* shown = particles.LastShown();
    ASSERT_NE(shown, nullptr);
    // The burst takes x and y from the ball but has its own depth, z = -3.
    EXPECT_EQ(shown->transform().position(), glm::vec3(1.5f, 2.5f, -3.0f));
    EXPECT_TRUE(shown->isPlaying());
    // Both start colours must follow the ball. Only the hue is compared, as saturation and value
    // are not taken from the ball.
    EXPECT_NEAR(HueOf(shown->startColor), HueOf(eng::Color::FromHex(0x3C8DE0)), 0.01f);
    EXPECT_NEAR(HueOf(shown->startColor2), HueOf(eng::Color::FromHex(0x3C8DE0)), 0.01f);
    // Well over a thousand bursts have been asked for by now, so the bound shows that instances
    // are reused and not added for each burst.
    EXPECT_LE(particles.InstanceCount(), Game::Mechanisms::BallParticlesController::kPoolPerTemplate);

    // Once the bursts have played out, later ones replay the kept instances without allocating.
    auto playOut = [&] {
        for (eng::ParticleSystem* p : world().FindObjectsOfType<eng::ParticleSystem>(true)) {
            p->Simulate(2.0f);
        }
    };
    playOut();
    const std::size_t made = particles.InstanceCount();
    // One more burst is made and played out before counting starts, so that anything set up on
    // first use falls outside the measured stretch.
    particles.CreateDeactivationParticles(ball.gameObject());
    playOut();
    // Nothing in the loop below may allocate by itself, so it holds no checks and builds no
    // strings; the counter would pick those up too.
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 50; ++i) {
        particles.CreateDeactivationParticles(ball.gameObject());
        shown = particles.LastShown();
        // Runs the burst to its end, so the next request finds a finished instance to replay.
        shown->Simulate(2.0f);
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_EQ(particles.InstanceCount(), made);
}

TEST_F(BallsControllerTest, TheLevelSetUpMakesTheBurstsSoTheFirstBurstsOfPlayAllocateNothing)
{
    BallObject& ball = MakeBall("Ball", 1.5f, 2.5f, BallObject::BallState::ACTIVE);
    MapTools::AddBall(eng::Handle<BallObject>(&ball));
    // The set-up alone must fill the pool: no burst has been asked for when the instances are
    // counted.
    controller.SetupBallColorAndScale(false);
    auto& particles = controller.ballParticlesController();
    EXPECT_EQ(particles.InstanceCount(), Game::Mechanisms::BallParticlesController::kPoolPerTemplate);

    // A level's world already lists many renderers, so enabling a burst
    // does not grow the world's lists; this one is given as many.
    for (int i = 0; i < 64; ++i) {
        world().CreateObject("Filler").AddComponent<eng::MeshRenderer>();
    }
    // Eleven bursts while the first still plays, each on an instance of its own.
    particles.CreateDeactivationParticles(ball.gameObject());
    // Counting starts after the first burst and covers the ten that follow; deathBursts counts all
    // eleven.
    const long before = pbtest::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        particles.CreateDeactivationParticles(ball.gameObject());
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_EQ(particles.deathBursts, 11);
    eng::ParticleSystem* shown = particles.LastShown();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isPlaying());
    EXPECT_EQ(shown->transform().position(), glm::vec3(1.5f, 2.5f, -3.0f));
    // Unchanged since the set-up, so the overlapping bursts were served without making a new
    // instance.
    EXPECT_EQ(particles.InstanceCount(), Game::Mechanisms::BallParticlesController::kPoolPerTemplate);
}

TEST_F(BallsControllerTest, TheLevelsParticleTemplatesAreEachShownAndTakeTheHue)
{
    eng::SceneObject& templ = world().CreateObject("ActivationParticles");
    // Each child effect counts as a template of its own, which is why a single burst later leaves
    // two instances.
    for (int i = 0; i < 2; ++i) {
        eng::SceneObject& child = world().CreateObject("Effect", &templ.transform());
        auto& p = child.AddComponent<eng::ParticleSystem>();
        p.looping = false;
        // Both colours start at hue 0 with different saturation and value, so the test can tell a
        // replaced hue from a replaced colour.
        p.startColor = eng::Color::FromHsv(0.0f, 0.5f, 0.8f);
        p.startColor2 = eng::Color::FromHsv(0.0f, 0.9f, 0.4f);
    }
    templ.SetActive(false);
    auto& particles = controller.ballParticlesController();
    // Has to come after the children are in place and before the first burst, so that the burst
    // uses these templates.
    particles.ControllerInit(&templ);
    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    controller.ballColorsController().ColorizeBall(ball, eng::Color::FromHex(0x4CBF5C));
    particles.CreateDeactivationParticles(ball.gameObject());
    EXPECT_EQ(particles.InstanceCount(), 2u);
    const eng::ParticleSystem* shown = particles.LastShown();
    ASSERT_NE(shown, nullptr);
    float h = 0, s = 0, v = 0;
    shown->startColor2.ToHsv(h, s, v);
    EXPECT_NEAR(h, HueOf(eng::Color::FromHex(0x4CBF5C)), 0.01f);
    EXPECT_NEAR(s, 0.9f, 0.01f);  // saturation and value kept
    EXPECT_NEAR(v, 0.4f, 0.01f);

    // A material without a light colour leaves a colour alone; one with it gives its hue, opaque.
    const eng::Color c(0.2f, 0.4f, 0.6f, 0.5f);
    auto none = eng::Material::Create("Unlit");
    EXPECT_EQ(Game::Mechanisms::BallParticlesController::ApplyMaterialHue(c, none.get()).a, 0.5f);
    const eng::Color hued =
        Game::Mechanisms::BallParticlesController::ApplyMaterialHue(c, LitMaterial(0xE8483B, 0).get());
    EXPECT_NEAR(HueOf(hued), HueOf(eng::Color::FromHex(0xE8483B)), 0.01f);
    EXPECT_EQ(hued.a, 1.0f);
}

TEST_F(BallsControllerTest, ASkinsModelIsCopiedOntoTheBallAndItsOnlyChild)
{
    eng::SceneObject& striped = world().CreateObject("BallStriped");
    auto mesh = eng::PrimitiveMeshes::Sphere(8, 6);
    auto stripes = LitMaterial(0xFFFFFF, 0x888888);
    striped.AddComponent<eng::MeshRenderer>(mesh, stripes);
    auto& model = controller.ballModelController();
    // Removes the fixture's recorder, so that SetupModel goes on to look up a template and copy it
    // onto the ball.
    model.applyModel = nullptr;
    // Plays the part of the template store: it knows the name that Skins has under id 7 and
    // returns null for others.
    model.findTemplate = [&](const std::string& key) { return key == "BallStriped" ? &striped : nullptr; };
    model.activeBall = 7;
    BallObject& one = MakeBall("One", 0, 0, BallObject::BallState::ACTIVE);
    // Above the size limit, or SetupModel would refuse the ball before any copying.
    one.transform().SetLocalScale(glm::vec3(0.55f));
    eng::SceneObject& shell = world().CreateObject("Shell", &one.transform());
    shell.AddComponent<eng::MeshRenderer>();
    BallObject& two = MakeBall("Two", 2, 0, BallObject::BallState::ACTIVE);
    two.transform().SetLocalScale(glm::vec3(0.55f));
    for (int i = 0; i < 2; ++i) {
        world().CreateObject("Part", &two.transform()).AddComponent<eng::MeshRenderer>();
    }
    EXPECT_TRUE(model.SetupModel(one));
    EXPECT_TRUE(model.SetupModel(two));
    auto renderer = [](const eng::SceneObject& o) { return o.GetComponent<eng::MeshRenderer>(); };
    // The ball must share the template's mesh and material, not hold duplicates of them.
    EXPECT_EQ(renderer(one.gameObject())->mesh(), mesh);
    EXPECT_EQ(renderer(one.gameObject())->sharedMaterial(), stripes);
    EXPECT_EQ(renderer(shell)->mesh(), mesh);
    // Having two children does not stop the ball's own renderer from getting the model; only the
    // children are passed over.
    EXPECT_EQ(renderer(two.gameObject())->mesh(), mesh);
    EXPECT_EQ(renderer(two.transform().GetChild(0)->gameObject())->mesh(),
              nullptr);  // two children: left alone
}
