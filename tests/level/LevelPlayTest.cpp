// What a played level does around its outcome, on the whole game: the
// recorded winning input of a level is played and the level is watched frame
// by frame.
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/LevelHints.h"
#include "game/level/LevelObjects.h"
#include "game/level/MapModule.h"
#include "game/mechanisms/gates/Chain.h"
#include "game/mechanisms/gates/MathGates.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/menus/LevelGuides.h"

#include "eng/physics/Collider2D.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/ShapeSprites.h"
#include "eng/ui/TextRenderer.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// A standpipe pours until the pot is full and then stops, while the level
// keeps running through its finish.
TEST(LevelPlayTest, AStandpipeStopsPouringOnceThePotIsFull)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_50.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    std::int64_t pouredAtFull = -1;
    std::int64_t pouredAtEnd = -1;
    int standpipes = 0;
    options.onFrame = [&](int) {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        if (root == nullptr) {
            return;
        }
        std::int64_t poured = 0;
        standpipes = 0;
        for (const auto* standpipe : root->GetComponentsInChildren<Game::Mechanisms::StandpipeObject>(true)) {
            poured += standpipe->Poured();
            ++standpipes;
        }
        const auto& completion = map->LevelCompleteController();
        if (pouredAtFull < 0 && completion.CompleteCounter() >= completion.GetBallsCountToFinish()) {
            pouredAtFull = poured;
        }
        pouredAtEnd = poured;
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_EQ(result.outcome, "complete");
    ASSERT_GT(standpipes, 0);
    ASSERT_GE(pouredAtFull, 0);
    EXPECT_GT(pouredAtFull, 0);
    // A frame's pour may land after the last counted ball of that frame.
    EXPECT_LE(pouredAtEnd - pouredAtFull, 1);
}

// The number a mechanism of a played level shows in the world, frame by
// frame while it is in view: what the mechanism's own count says it should
// read, and the distinct readings in order. Drawn: a world text switched on
// under an object in the scene, centred across on the mechanism and in front
// of it (towards the camera).
template <class Mechanism>
struct ShownNumbers {
    std::vector<std::string> readings;
    std::vector<std::string> wrong;
    int frames = 0;

    void Watch(const eng::TextRenderer* (*labelOf)(const Mechanism&),
               std::string (*expected)(const Mechanism&))
    {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        if (root == nullptr) {
            return;
        }
        for (const Mechanism* m : root->GetComponentsInChildren<Mechanism>(false)) {
            const eng::TextRenderer* label = labelOf(*m);
            if (label == nullptr || !label->enabled() || !label->gameObject().activeInHierarchy()) {
                wrong.push_back("no world text shown");
                continue;
            }
            ++frames;
            // (A broken chain's number shrinks away to its parent's point.)
            const glm::vec3 at = label->transform().position();
            const glm::vec3 centre = m->transform().position();
            const bool shrunk = label->transform().lossyScale().x < 0.5f;
            if (!shrunk && (std::abs(at.x - centre.x) > 0.01f || at.z >= centre.z)) {
                wrong.push_back("the number is not centred in front of its mechanism");
            }
            if (label->text != expected(*m)) {
                wrong.push_back(label->text + " instead of " + expected(*m));
            }
            if (readings.empty() || readings.back() != label->text) {
                readings.push_back(label->text);
            }
        }
    }
};

// Level_71's "+6" gate: the first ball opens it, and the number counts the
// copies still to come down to "+1" before the gate goes.
TEST(LevelPlayTest, AnAdditionGatesWorldNumberCountsItsCopiesDown)
{
    using Game::Mechanisms::ComponentAddition;
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_71.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    ShownNumbers<ComponentAddition> shown;
    options.onFrame = [&](int) {
        shown.Watch([](const ComponentAddition& g) -> const eng::TextRenderer* { return g.label.Get(); },
                    [](const ComponentAddition& g) { return "+" + std::to_string(g.value); });
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    EXPECT_EQ(result.outcome, "complete");
    EXPECT_GT(shown.frames, 0);
    EXPECT_EQ(shown.wrong, std::vector<std::string>{});
    EXPECT_EQ(shown.readings, (std::vector<std::string>{"+6", "+5", "+4", "+3", "+2", "+1"}));
}

// Level_43's chain breaks after eight balls: its number counts the entries
// still needed from "8" down to "1", then the chain breaks.
TEST(LevelPlayTest, AChainsWorldNumberCountsTheBallsItStillTakes)
{
    using Game::Mechanisms::Chain;
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_43.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    ShownNumbers<Chain> shown;
    bool broke = false;
    options.onFrame = [&](int) {
        shown.Watch([](const Chain& c) -> const eng::TextRenderer* { return c.amountLabel.Get(); },
                    [](const Chain& c) {
                        const int left = static_cast<int>(c.ballsLimit) - c._ballsInside;
                        return std::to_string(left < 2 ? 1 : left);
                    });
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        if (eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr) {
            for (const Chain* c : root->GetComponentsInChildren<Chain>(true)) {
                broke = broke || c->_destroyed;
            }
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    EXPECT_EQ(result.outcome, "complete");
    EXPECT_TRUE(broke);
    EXPECT_EQ(shown.wrong, std::vector<std::string>{});
    ASSERT_FALSE(shown.readings.empty());
    EXPECT_EQ(shown.readings.front(), "8");
    EXPECT_EQ(shown.readings.back(), "1");
    for (std::size_t i = 1; i < shown.readings.size(); ++i) {
        EXPECT_LT(std::stoi(shown.readings[i]), std::stoi(shown.readings[i - 1]));
    }
}

// The first level with a pin to pull while the balls wait on it: its path
// hand shows within a frame or two of the first ball passing its top point
// (the start pin pulled), and goes within a frame or two of one passing its
// bottom point (the lower pin pulled), its picture fading out over 0.3 s.
TEST(LevelPlayTest, ThePathHandShowsOnceABallPassesItsTopAndGoesOnceOnePassesItsBottom)
{
    using Game::MainMenu::TutorialLayout::TutorHandObject;
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_3.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    int belowTop = -1;
    int belowBottom = -1;
    int shown = -1;
    int hidden = -1;
    int handGone = -1;
    bool everShownEarly = false;
    std::shared_ptr<eng::Sprite> picture;
    std::vector<glm::vec3> line;
    options.onFrame = [&](int frame) {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        TutorHandObject* guide =
            root != nullptr ? root->GetComponentInChildren<TutorHandObject>(true) : nullptr;
        float lowest = 0.0f;
        if (guide == nullptr || !guide->_topPoint || !guide->_bottomPoint ||
            !TutorHandObject::lowestBallY(lowest)) {
            return;
        }
        if (belowTop < 0 && lowest < guide->_topPoint->transform().position().y) {
            belowTop = frame;
        }
        if (belowBottom < 0 && lowest < guide->_bottomPoint->transform().position().y) {
            belowBottom = frame;
        }
        everShownEarly = everShownEarly || (belowTop < 0 && guide->isShown());
        if (shown < 0 && guide->isShown()) {
            shown = frame;
            picture = guide->_handSR ? guide->_handSR->sprite() : nullptr;
            line = guide->_lineRender ? guide->_lineRender->positions() : std::vector<glm::vec3>{};
        }
        if (shown >= 0 && hidden < 0 && !guide->isShown()) {
            hidden = frame;
        }
        if (hidden >= 0 && handGone < 0 && guide->_hand && !guide->_hand->activeSelf()) {
            handGone = frame;
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    EXPECT_EQ(result.outcome, "complete");
    EXPECT_FALSE(everShownEarly);
    ASSERT_GE(belowTop, 0);
    ASSERT_GE(shown, 0);
    EXPECT_GE(shown, belowTop);
    EXPECT_LE(shown, belowTop + 2);
    ASSERT_GE(belowBottom, 0);
    ASSERT_GE(hidden, 0);
    EXPECT_GE(hidden, belowBottom);
    EXPECT_LE(hidden, belowBottom + 2);
    ASSERT_GE(handGone, 0);
    EXPECT_LE(handGone - hidden, 20);  // 0.3 s of 60 frames a second, and a frame's slack
    // The level file's sprite key gave the drawn hand; the path's line stands through both way points.
    EXPECT_EQ(picture, eng::ShapeSprites::GuideHand());
    EXPECT_EQ(line.size(), 2u);
}

// A shipped level with two kinds of hint, played by its recorded input
// through the real loader and map module: each hint shows over its
// mechanism while the mechanism is away from its target and goes once the
// player's tap (through the hint) brings it there; the level is stored for
// both kinds, and the level is still won.
TEST(LevelPlayTest, TheHintsOfALevelShowUntilThePlayerBringsTheirMechanismsToTheTarget)
{
    using namespace Game::MainMenu::TutorialLayout;
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_13.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    // Per hint type, whether its view was shown at 0.5 s (before any tap),
    // at 1.5 s (the spikes tapped away at 1 s) and at 5 s (the pane broken at 3.75 s).
    std::map<std::string, std::vector<bool>> seen;
    std::map<std::string, std::string> stored;
    bool viewsTakeNoTouch = true;
    options.onFrame = [&](int frame) {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        TutorialViewsManager* manager = map != nullptr ? map->tutorialViewsManager.Get() : nullptr;
        if (root == nullptr || manager == nullptr || (frame != 30 && frame != 90 && frame != 300)) {
            return;
        }
        for (auto* hint : root->GetComponentsInChildren<MechanismTutorialController>(true)) {
            const TutorialView* view = manager->ViewOf(hint->gameObject());
            seen[std::string(hint->hintType)].push_back(
                view != nullptr && view->gameObject().activeInHierarchy() && view->visible());
            if (view != nullptr) {
                viewsTakeNoTouch =
                    viewsTakeNoTouch &&
                    view->gameObject().GetComponentsInChildren<eng::Collider3D>(true).empty() &&
                    view->gameObject().GetComponentsInChildren<eng::Collider2D>(true).empty();
            }
            eng::SettingsStore::Main().GetStringInto(TutorialDataController::ConstructKey(hint->hintType),
                                                     stored[std::string(hint->hintType)]);
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    EXPECT_EQ(result.outcome, "complete");
    EXPECT_EQ(seen["RetractingSpikes"], (std::vector<bool>{true, false, false}));
    EXPECT_EQ(seen["Glass"], (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(viewsTakeNoTouch);
    EXPECT_EQ(stored["RetractingSpikes"], "Level_13");
    EXPECT_EQ(stored["Glass"], "Level_13");
}

// A level's hints show its steps in the order that wins: on Level_17 the
// shelf must be turned before the pane breaks, so before the player acts
// the one hint on screen points at the rotate button, none at the pane; it
// goes once the button is pressed, and the level played in that order is won.
TEST(LevelPlayTest, TheFirstHintOfLevel17PointsAtItsFirstStep)
{
    using namespace Game::MainMenu::TutorialLayout;
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_17.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    ASSERT_FALSE(replay->inputs.empty());
    ASSERT_EQ(replay->inputs.front().target, "RotateButton1");
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    // What the hints point at, at 0.5 s (before any input) and at 2 s (the button pressed at 1 s, the pane
    // whole).
    std::map<int, std::vector<std::string>> pointedAt;
    options.onFrame = [&](int frame) {
        if (frame != 30 && frame != 120) {
            return;
        }
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        if (root == nullptr) {
            return;
        }
        std::vector<std::string>& seen = pointedAt[frame];
        // The mechanism under a point: the nearest of the level's tappable parts.
        auto nearest = [&](glm::vec3 at) {
            std::string name = "nothing";
            float best = 1.0f;
            for (const char* part : {"RotateButton1", "Glass1"}) {
                eng::Transform* t = root->transform().Find(part);
                if (t != nullptr && glm::distance(glm::vec2(t->position()), glm::vec2(at)) < best) {
                    best = glm::distance(glm::vec2(t->position()), glm::vec2(at));
                    name = part;
                }
            }
            return name;
        };
        TutorialViewsManager* manager = map->tutorialViewsManager.Get();
        for (auto* hint : root->GetComponentsInChildren<MechanismTutorialController>(true)) {
            const TutorialView* view = manager != nullptr ? manager->ViewOf(hint->gameObject()) : nullptr;
            if (view != nullptr && view->gameObject().activeInHierarchy() && view->visible()) {
                seen.push_back(nearest(view->transform().position()));
            }
        }
        for (auto* guide : root->GetComponentsInChildren<TutorHandObject>(true)) {
            if (guide->isShown() && !guide->_wayPoints.empty() && guide->_wayPoints.front()) {
                seen.push_back(nearest(guide->_wayPoints.front()->transform().position()));
            }
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    EXPECT_EQ(result.outcome, "complete");
    EXPECT_EQ(pointedAt[30], (std::vector<std::string>{"RotateButton1"}));
    EXPECT_TRUE(pointedAt[120].empty());
}

}  // namespace

namespace {

// A packaged riddle level won from its page slot, as a player starts it: the
// win panel marks the slot solved in the saved riddle states and its claim
// pays the riddle prize. The panel comes over the finished level; the claim
// is tapped two seconds after the completion.
TEST(LevelPlayTest, AWonRiddleLevelMarksItsSlotSolvedAndItsClaimPaysTheRiddlePrize)
{
    std::string error;
    auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Riddle_Level_2.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    ASSERT_TRUE(replay->expectDigest.has_value());
    pbtest::ReplayInput claim;
    claim.kind = pbtest::ReplayInput::Kind::TapUi;
    claim.target = "MainMenu/RiddleWinLayout/Window/ClaimButton";
    claim.at = replay->expectDigest->outcomeFrame / 60.0 + 2.0;
    replay->inputs.push_back(claim);

    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    // The second slot of the first page; its saved state before and after the win.
    int stateAtStart = -1;
    int stateAtEnd = -1;
    double coinsAtCompletion = -1.0;
    double coinsAtEnd = -1.0;
    options.onFrame = [&](int frame) {
        const int state = eng::SettingsStore::Main().GetInt("RiddleState_1", -1);
        if (frame == 0) {
            stateAtStart = state;
        }
        stateAtEnd = state;
        const Game::Data::DataModule* data = Core::Modules::DataModule();
        const double coins = data != nullptr ? data->PlayerData().SoftCurrency() : -1.0;
        if (frame == replay->expectDigest->outcomeFrame) {
            coinsAtCompletion = coins;
        }
        coinsAtEnd = coins;
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_EQ(result.outcome, "complete");
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    EXPECT_EQ(stateAtStart, -1);  // never stored: the first row's default, open
    EXPECT_EQ(stateAtEnd, 3);     // solved
    // The packaged riddle configuration pays 40 coins a riddle.
    EXPECT_DOUBLE_EQ(coinsAtEnd - coinsAtCompletion, 40.0);
}

// A level's chest key lies where the balls of its recorded win pass: the
// player meeting the level is offered the key, it is shown, and the win
// brings the player's key count up by one.
void ExpectTheRecordedWinCollectsTheKey(const char* replayFile)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(std::string(PINBLOOM_REPLAYS_DIR "/") + replayFile, error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    int keysAtStart = -1;
    int keysAtEnd = -1;
    int shownAtStart = -1;
    options.onFrame = [&](int) {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        if (root == nullptr) {
            return;
        }
        const int keys = Game::Data::FeatureRecords::ChestKeysData().ChestKeysCount();
        if (shownAtStart < 0) {
            shownAtStart = 0;
            for (const auto* key : root->GetComponentsInChildren<Game::Map::ChestKeyObject>(true)) {
                shownAtStart += key->gameObject().activeInHierarchy() ? 1 : 0;
            }
            keysAtStart = keys;
        }
        keysAtEnd = keys;
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_EQ(result.outcome, "complete");
    EXPECT_EQ(shownAtStart, 1);
    EXPECT_EQ(keysAtEnd, keysAtStart + 1);
}

TEST(LevelPlayTest, TheChestKeyUnderTheChutesSpikesIsCollectedByTheRecordedWin)
{
    ExpectTheRecordedWinCollectsTheKey("Level_88.json");
}

TEST(LevelPlayTest, TheChestKeyOnTheFunnelsRightWallIsCollectedByTheRecordedWin)
{
    ExpectTheRecordedWinCollectsTheKey("Level_95.json");
}

}  // namespace
