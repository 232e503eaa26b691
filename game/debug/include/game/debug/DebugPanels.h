#pragma once

#include "game/debug/DebugPanelHost.h"

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Mechanisms {
class BallObject;
}

namespace Game::Debug {

// Whole-number input of the panels: an optional sign and digits, nothing
// else, within int; none otherwise (such text does nothing).
std::optional<int> ParseWholeNumber(std::string_view text);

// The menus both panels share.
struct CommonDebugMenus {
    static constexpr int kSoftGrant = 10000;
    static constexpr int kHardGrant = 100;
    static constexpr int kLeaderboardStars = 50;
    // The mediation SDK's name and the words "Mediation Debugger".
    static constexpr std::string_view kMediationDebuggerLabel = "Simulated network Mediation Debugger";
    // The "Game data" sub-menu: currencies, skins, a puzzle piece,
    // leaderboard stars, a test notification, clearing the data and the no-ads flag.
    static void CreateGameDataMenu(DebugPanelView& panel);
    // The text lines "Config version" and "No ads status".
    static void AddStatusTexts(DebugPanelView& panel);
    // The "UI" toggles "Helper Hand" and "Show fps".
    static void AddUiToggles(DebugPanelView& menu);
    // The "Other" toggles "Disable ads" and "Disable offers".
    static void AddAdsAndOffersToggles(DebugPanelView& menu);
    // Whether the frame-time overlay on "AppController" is on, and switching it.
    static bool FrameRatePanelOn();
    static void SetFrameRatePanelOn(bool on);
    // The actions of the "Game data" menu that reach other records; each does
    // nothing (with a log line) while its record is not there.
    static void UnlockAllBalls();
    static void UnlockAllPins();
    // Gives the next puzzle piece and queues the puzzle screen for its picture
    // (none when every picture is finished).
    static void AddPuzzlePiece();
    static void AddLeaderboardStars(int stars);
};

// The gameplay scene's debug panel: wins, loses and skips levels, jumps to
// a level, changes visuals and adds balls. One per gameplay scene, made by
// the debug area on a debug device; the HUD's level label opens it.
class GameDebugPanelInitializer : public DebugPanelHost {
public:
    ENG_COMPONENT(GameDebugPanelInitializer)
    static constexpr int kMaxAddedBalls = 300;
    // "Go to level" takes a level number from 1 up to this.
    static constexpr int kMaxGoToLevel = 100000;
    // "Skip to bonus" looks this many levels ahead at most.
    static constexpr int kBonusSearchLimit = 10000;
    // "Win & get plant" counts this many levels at most.
    static constexpr int kPlantSearchLimit = 10000;

    GameDebugPanelInitializer() = default;
    GameDebugPanelInitializer(const GameDebugPanelInitializer& other) : DebugPanelHost(other) {}

    // Becomes the live panel and builds the menus.
    void Init();
    // Shows the panel titled "Game".
    void Show();
    void OnDestroy() override;

    static GameDebugPanelInitializer* Instance();
    // The live panel exists and is shown (the magnet's handle then ignores presses).
    static bool IsDebugPanelOpen();
    // Sets a text line of the live panel; nothing without one.
    static void SetDebugText(std::string_view key, std::string_view value);

    // The actions (each also a control of the panel).
    static void WinLevel();
    // Counts levels towards the next plant until the coming win gives it, then wins.
    static void WinAndGetPlant();
    static void LoseLevel();
    static void NotEnoughBalls();
    static void SkipLevel();
    static void GoToLevel(const std::string& text);
    static void SkipToBonus();
    static void HideHud();
    static void SetWhiteBalls(bool on);
    static void SetHelperHand(bool on);
    // An effect id (0 to the kinds' count - 1) runs that effect for a minute;
    // any other number ends every effect; text that is no number does nothing.
    static void SetEffectId(const std::string& text);
    // Gives every ball of the level a trail cloned from `ballTrailTemplate`
    // (on), or removes the trails this tool gave (off).
    void SetBallTrails(bool on);
    void UpdateAddedBalls(const std::string& text);

    // The model template the ball trails are cloned from.
    std::string ballTrailTemplate = "BallEffect_ColoredTrail";
    static constexpr std::string_view kBallTrailName = "DebugBallTrail";

    // Balls "Add balls" made, oldest first.
    std::vector<eng::Handle<Mechanisms::BallObject>> addedBalls;

protected:
    const char* WindowId() const override { return "Game###GameDebugPanel"; }

private:
    void Build();
    bool m_built = false;
};

// The greenhouse scene's debug panel: the shared menus and the switches.
class GalleryDebugPanelInitializer : public DebugPanelHost {
public:
    ENG_COMPONENT(GalleryDebugPanelInitializer)
    GalleryDebugPanelInitializer() = default;
    GalleryDebugPanelInitializer(const GalleryDebugPanelInitializer& other) : DebugPanelHost(other) {}

    void Init();
    // Shows the panel titled "Gallery".
    void Show();
    void OnDestroy() override;

    static GalleryDebugPanelInitializer* Instance();
    static bool IsDebugPanelOpen();
    static void SetDebugText(std::string_view key, std::string_view value);

    // The "Plants" actions. Each gives new plants (source "debug"), which the
    // open greenhouse places: on free cells, or waiting for one. Each returns
    // how many plants it gave.
    // The lowest stage of the sunflower, then of the pansy, the player owns no plant of.
    static int GetNewPlant();
    // "Get new plant" once for each cell free at the press, until a pass gives none.
    static int FillEntireGrid();
    // A copy of the player's lowest-stage plant (by stage, then kind).
    static int GetSamePlant();
    static int GetBoosterPlant();
    // The bubble plant offered at once (on the first free cell).
    static int GetBubblePlant();
    // The plant of the next room spot.
    static int GetPlantForRoom();

protected:
    const char* WindowId() const override { return "Gallery###GalleryDebugPanel"; }

private:
    bool m_built = false;
};

}  // namespace Game::Debug
