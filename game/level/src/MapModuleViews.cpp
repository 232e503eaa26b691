/*
 * Loads the ball, pin and effect view databases from one JSON file, and builds the callbacks
 * through which the end of a level is judged. The two views hold no counts of their own: each
 * callback looks at the balls or at the current coin pot when it is called, so its answer follows
 * the play. The ball callbacks keep a reference to the LevelState, which must therefore outlive
 * the view.
 */
#include "MapModuleSteps.h"

#include "game/level/LevelState.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/bonus/BallsPot.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/physics/Rigidbody2D.h"

#include <nlohmann/json.hpp>

namespace Game::Map::MapModuleSteps {

using Mechanisms::BallObject;

namespace {
constexpr const char* kViewDatabases = "ViewDatabases";
}

ViewDatabases ReadViewDatabases(const eng::AssetCatalogue* catalogue)
{
    ViewDatabases views;
    if (catalogue == nullptr) {
        return views;
    }
    const eng::AssetEntry* entry = catalogue->Find(kViewDatabases);
    const auto text = entry != nullptr ? catalogue->ReadBuiltIn(entry->file) : std::nullopt;
    if (!text) {
        return views;
    }
    // With exceptions switched off, malformed text gives a value that is not an object, so it
    // takes the same path as a file without the sections.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("balls")) {
        views.balls = Game::Views::BallViewDatabase::FromJson(doc["balls"]);
    } else {
        eng::LogError(kChannel, "The view databases hold no ball skins");
    }
    // Pins and effects are optional here: a missing section leaves that database as constructed,
    // without a log entry.
    if (doc.is_object() && doc.contains("pins")) {
        views.pins = Game::Views::PinViewDatabase::FromJson(doc["pins"]);
    }
    if (doc.is_object() && doc.contains("ballEffects")) {
        views.effects = Game::Views::BallEffectDatabase::FromJson(doc["ballEffects"]);
    }
    return views;
}

LevelComplete::LevelBallsView BallsView(LevelState& level)
{
    LevelComplete::LevelBallsView view;
    view.activeBallCount = [&level] {
        int count = 0;
        for (const auto& handle : level.Balls()) {
            const BallObject* ball = handle.Get();
            count += ball != nullptr && ball->ballIsActive ? 1 : 0;
        }
        return count;
    };
    // Compares squared speeds, which spares the square root: a velocity of (3, 4) is tested as 25.
    // One ball above the limit is enough for false. With no active ball, or none with a body, the
    // answer is true, so only activeBallCount tells an empty field from a resting one.
    view.activeBallsSettled = [&level] {
        for (const auto& handle : level.Balls()) {
            BallObject* ball = handle.Get();
            eng::Rigidbody2D* body = ball != nullptr && ball->ballIsActive ? ball->BallRigidbody() : nullptr;
            if (body != nullptr) {
                const glm::vec2 v = body->velocity();
                if (v.x * v.x + v.y * v.y > LevelComplete::LevelCompleteController::kSettledSpeedSquared) {
                    return false;
                }
            }
        }
        return true;
    };
    view.freezeActiveBalls = [&level] {
        for (const auto& handle : level.Balls()) {
            BallObject* ball = handle.Get();
            if (eng::Rigidbody2D* body =
                    ball != nullptr && ball->ballIsActive ? ball->BallRigidbody() : nullptr) {
                // Only the body stops; ballIsActive stays set, so a frozen ball still counts in
                // activeBallCount.
                body->SetSimulated(false);
            }
        }
    };
    return view;
}

LevelComplete::BonusPotView CoinPotView()
{
    // A bonus level's coin pot decides when its level ends.
    LevelComplete::BonusPotView view;
    view.present = [] { return Mechanisms::BallsPot::CurrentPot() != nullptr; };
    // Without a pot this answers true and oneMoreCoinSpawned false, so a caller that must tell the
    // cases apart asks present first.
    view.allBallsDetached = [] {
        const Mechanisms::BallsPot* coins = Mechanisms::BallsPot::CurrentPot();
        return coins == nullptr || coins->IsAllBallsDetached();
    };
    view.oneMoreCoinSpawned = [] {
        const Mechanisms::BallsPot* coins = Mechanisms::BallsPot::CurrentPot();
        return coins != nullptr && coins->OneMoreCoinAlreadySpawned();
    };
    return view;
}

}  // namespace Game::Map::MapModuleSteps
