// The player's ball skin, pin skin and running ball effect as a level shows
// them, on the whole game with the shipped assets.
#include "GameBootScenario.h"
#include "TempDir.h"
#include "game/core/DataEvents.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/Modules.h"
#include "game/economy/BallsData.h"
#include "game/economy/PinsData.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/merge/Greenhouse.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Game::Map::MapModule;
using Game::Mechanisms::BallObject;
using Game::Mechanisms::PinObject;

// The test clock is set to this moment, and the ball effect's start and end below are reckoned
// from it.
constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

// The colour a material file of the shipped assets gives.
eng::Color ShippedColor(const std::string& material)
{
    // The assets folder is fixed at build time. If the file can't be opened, the parse throws and
    // the test fails there.
    std::ifstream in(std::string(PINBLOOM_ASSETS_DIR) + "/materials/" + material + ".json");
    const nlohmann::json file = nlohmann::json::parse(in);
    const auto& c = file.at("color");
    return eng::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>());
}

// Compares red, green and blue within 0.001. Alpha is left out, so two colours that differ only in
// opacity count as equal.
void ExpectColor(const eng::Color& got, const eng::Color& want, const std::string& what)
{
    EXPECT_NEAR(got.r, want.r, 1e-3) << what;
    EXPECT_NEAR(got.g, want.g, 1e-3) << what;
    EXPECT_NEAR(got.b, want.b, 1e-3) << what;
}

// Looks through the pin's direct children only, for one with this name whose first material is
// set. A child that has the name but no such material doesn't end the search; when none fits, the
// result is Color::Clear().
eng::Color PartColor(const PinObject& pin, const std::string& part)
{
    const eng::Transform& t = pin.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const eng::SceneObject& child = t.GetChild(i)->gameObject();
        if (child.name() == part) {
            const auto* renderer = child.GetComponent<eng::MeshRenderer>();
            if (renderer != nullptr && !renderer->sharedMaterials().empty() &&
                renderer->sharedMaterials().front()) {
                return renderer->sharedMaterials().front()->color();
            }
        }
    }
    return eng::Color::Clear();
}

// Uses the level root without a null check, so call it only with a map that Boot() has returned as
// loaded.
std::vector<PinObject*> LevelPins(const MapModule& map)
{
    return map.LevelRoot()->GetComponentsInChildren<PinObject>(true);
}

// Sets the clock before each test. The test then calls Boot() with a function that fills the
// settings store, and reads the looks from the running level.
class SkinsInLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        clock.Set(eng::FromUnixSeconds(kNow));
        // The current clock is a pointer to this fixture's member, so TearDown() has to clear it
        // before the fixture goes away.
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override
    {
        // The game is stopped while the test clock is still current. It is null if the test never
        // reached Boot(), but is set even when Start() failed.
        if (game) {
            game->Stop();
        }
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    // Returns the loaded map, or null when the game doesn't start or no map is loaded within 1800
    // frames, so callers must check the result. The frame limit keeps a stuck boot from running
    // forever.
    MapModule* Boot(std::function<void()> beforeBoot)
    {
        pbtest::GameBootScenario::Options options;
        options.dataFolder = dir.Path();
        options.beforeBoot = std::move(beforeBoot);
        game = std::make_unique<pbtest::GameBootScenario>(options);
        if (!game->Start()) {
            return nullptr;
        }
        bool played = false;
        for (int frame = 0; frame < 1800; ++frame) {
            game->RunFrames(1);
            // A start from level 20 on opens the greenhouse: its way to play leads to the level.
            if (!played && Game::Merge::MergeModule::Instance() != nullptr) {
                // Sends the event once only; without the flag it would go out again on each frame
                // until the map is loaded.
                played = true;
                Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
            }
            MapModule* map = MapModule::Instance();
            if (map != nullptr && map->IsMapLoaded()) {
                return map;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the game goes before the folder and the clock it
    // was run with.
    eng::ManualClock clock;
    pbtest::TempDir dir;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

}  // namespace

// Checks the stored skins and effect first, then changes the pin twice in the same running level.
TEST_F(SkinsInLevelTest, TheLevelShowsTheChosenSkinsAndTheRunningEffectAndAPinGrantReskinsItAtOnce)
{
    MapModule* map = Boot([] {
        auto& store = eng::SettingsStore::Main();
        // Level 26, a normal level with pins.
        store.SetInt("UserLevel", 25);
        store.SetInt("LastBonusLevel", 25);
        store.SetString("OpenedBalls", "0,17");
        store.SetInt("ActiveBall", 17);  // the disco ball
        store.SetString("UserPins", R"({"data":[{"pinType":0},{"pinType":12}]})");
        store.SetString("ActivePin", R"({"pinType":12})");  // the sushi pin
        // Ten of thirty fire minutes left.
        store.SetInt("ActiveBallEffectId", 0);
        // Times are stored as text in Unix seconds: start is kNow - 1200 and end is kNow + 600, a
        // span of 1800 seconds with the clock inside it.
        store.SetString("BallEffectStart_EFF_FIRE", std::to_string(kNow - 20 * 60));
        store.SetString("BallEffectEnd_EFF_FIRE", std::to_string(kNow + 10 * 60));
        store.SetFloat("BallEffectPauseTime_EFF_FIRE", 0.0f);
    });
    ASSERT_NE(map, nullptr);
    game->RunFrames(2);

    const std::vector<PinObject*> pins = LevelPins(*map);
    // With no pins the loop below would pass without checking anything.
    ASSERT_FALSE(pins.empty());
    for (const PinObject* pin : pins) {
        ExpectColor(PartColor(*pin, "Shaft"), ShippedColor("MATERIAL_PINSKIN_SUSHI_SHAFT"),
                    pin->gameObject().name());
        ExpectColor(PartColor(*pin, "Ring"), ShippedColor("MATERIAL_PINSKIN_SUSHI_RING"),
                    pin->gameObject().name());
    }

    int skinned = 0;
    int withEffect = 0;
    for (const auto& handle : Game::Map::MapTools::GetBalls()) {
        const BallObject* ball = handle.Get();
        // Only active balls of at least half scale are counted; the rest are not held to the skin
        // or the effect.
        if (ball == nullptr || !ball->ballIsActive || ball->transform().localScale().x < 0.5f) {
            continue;
        }
        const auto* renderer = ball->gameObject().GetComponent<eng::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ExpectColor(renderer->sharedMaterials().front()->color(), ShippedColor("MATERIAL_BALLSKIN_DISCO"),
                    ball->gameObject().name());
        ++skinned;
        const auto* effect =
            ball->EffectController() != nullptr ? ball->EffectController()->EffectObject() : nullptr;
        // The effect counts only when its object is active along with its parents and carries a
        // particle system itself.
        if (effect != nullptr && effect->activeInHierarchy() &&
            effect->GetComponent<eng::ParticleSystem>() != nullptr) {
            ++withEffect;
        }
    }
    // Rules out 0 == 0 in the next check, which asks that every counted ball also has the effect.
    EXPECT_GT(skinned, 0);
    EXPECT_EQ(withEffect, skinned);

    // A pin won while the level runs shows on its pins at once.
    auto* pinsRecord =
        Core::Modules::DataModule()->GetAs<Game::Skins::PinsData>(Game::Data::DataModule::Record::PinsData);
    ASSERT_NE(pinsRecord, nullptr);
    // No frame runs between this call and the check, so the pins must be reskinned within the
    // call. Nothing activates the fish pin separately: unlocking it has to make it the shown one
    // as well.
    pinsRecord->UnlockPin(Game::Skins::PinData{Game::Skins::PinTypes::PIN_FISH});
    for (const PinObject* pin : LevelPins(*map)) {
        ExpectColor(PartColor(*pin, "Shaft"), ShippedColor("MATERIAL_PINSKIN_FISH_SHAFT"),
                    pin->gameObject().name());
    }
    // Back to the plain pin: the parts take the level's pin materials again.
    pinsRecord->ActivatePin(Game::Skins::PinData{Game::Skins::PinTypes::PIN_DEFAULT});
    const eng::Color plain = PartColor(*LevelPins(*map).front(), "Shaft");
    // The plain colour depends on the level, so the test asks only that it is no longer the fish
    // colour: the red and blue differences together must exceed 0.001.
    EXPECT_GT(std::abs(plain.r - ShippedColor("MATERIAL_PINSKIN_FISH_SHAFT").r) +
                  std::abs(plain.b - ShippedColor("MATERIAL_PINSKIN_FISH_SHAFT").b),
              1e-3);
}

// Stores the same level progress as the test above but no ball, pin or effect, so what shows comes
// from the defaults.
TEST_F(SkinsInLevelTest, AFreshInstallPlaysWithThePlainLookAndNoEffect)
{
    MapModule* map = Boot([] {
        eng::SettingsStore::Main().SetInt("UserLevel", 25);
        eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
    });
    ASSERT_NE(map, nullptr);
    game->RunFrames(2);
    for (const auto& handle : Game::Map::MapTools::GetBalls()) {
        const BallObject* ball = handle.Get();
        if (ball == nullptr || !ball->ballIsActive) {
            continue;
        }
        const auto* effect =
            ball->EffectController() != nullptr ? ball->EffectController()->EffectObject() : nullptr;
        // A ball passes with no effect object at all or with one that is inactive.
        EXPECT_TRUE(effect == nullptr || !effect->activeInHierarchy());
    }
    // The plain pin keeps the level's own pin materials (those the colour scheme recolours).
    ASSERT_FALSE(LevelPins(*map).empty());
    for (const PinObject* pin : LevelPins(*map)) {
        const eng::Color shaft = PartColor(*pin, "Shaft");
        for (const char* skin : {"MATERIAL_PINSKIN_SUSHI_SHAFT", "MATERIAL_PINSKIN_FISH_SHAFT"}) {
            const eng::Color other = ShippedColor(skin);
            // Sums the differences of all three channels, so a clear change in just one is enough
            // to tell the plain shaft from a skin's.
            EXPECT_GT(std::abs(shaft.r - other.r) + std::abs(shaft.g - other.g) + std::abs(shaft.b - other.b),
                      1e-3);
        }
    }
}
