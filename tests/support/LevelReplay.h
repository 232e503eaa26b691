#pragma once

#include <glm/vec2.hpp>

#include "eng/core/Object.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class ScriptedPointer;
class SceneObject;
class Window;
}  // namespace eng
namespace Game::Map {
class MapModule;
}

namespace pbtest {

class GameBootScenario;

// The wall-clock instant every play of a replay sees (2026-06-01 03:00:00
// UTC): parts of the game read the date and the hour, so on the system clock
// one replay came out differently at different hours of the day.
constexpr std::int64_t kReplayUnixSeconds = 1780282800;

// One timed input of a replay. `at` is game time in seconds (frames of
// 1/60 s) counted from the frame the level is set up. The target of pull,
// press and drag is a path of object names from the level's root
// ("Pins/Pin_2"), or else the first object of that name in the level.
struct ReplayInput {
    enum class Kind {
        Pull,   // a tap on a pin (its touch collider), which pulls it
        Press,  // a tap on a mechanism (its touch collider, else its position)
        Drag,   // a press on the object, moved by `by` world units over `frames` frames
        TapUi,  // a tap at the centre of the named screen element
        Tap,    // a tap at a screen point (pixels from the lower-left corner)
    };
    double at = 0.0;
    Kind kind = Kind::Tap;
    std::string target;
    glm::vec2 by{0.0f};
    glm::vec2 point{0.0f};
    int frames = 10;
};

// A recorded play of one level: which level, what the player does when,
// and what must come of it. Stored as tests/replays/<level>.json
// (docs/replays.md describes the format).
// A small digest of where a play ends, stored with a replay so that a change
// of behaviour shows even when the level is still won: the balls the pot
// counted at the end of the play and the frame (of 60 per second, from the
// level's set-up) the outcome came on, -1 when none came.
struct ReplayDigest {
    int ballsInPot = 0;
    int outcomeFrame = -1;
    bool operator==(const ReplayDigest&) const = default;
};

struct Replay {
    std::string level;
    std::vector<ReplayInput> inputs;
    std::string expectOutcome = "complete";  // "complete", "failed", "notEnough" or "none"
    int expectMinStars = 1;
    std::optional<ReplayDigest> expectDigest;  // expect.digest, when stored

    // Null and the reason in `error` when the text is not a replay.
    static std::optional<Replay> Parse(const std::string& text, std::string& error);
    static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
    std::string ToJson() const;
};

// A pointer target the player can act on, as the probe found it in the level.
struct ReplayTarget {
    std::string path;  // from the level's root
    std::string kind;  // "pin", "startPin", "press" or "drag" (a slider's handle)
    int presses = 1;   // presses it takes (a glass block's clicks to break)
};

// What came of playing a replay.
struct ReplayResult {
    bool levelBuilt = false;       // the game set the asked level up
    std::string builtLevel;        // what it set up instead, when it did not
    std::string outcome = "none";  // the first of "complete", "failed", "notEnough"; "none" when none came
    int stars = 0;
    double seconds = 0.0;               // game time from the set-up to the outcome (or to the end)
    bool tapToStart = false;            // the level waited behind the tap-to-start cover
    std::vector<std::string> problems;  // inputs that found no target, and the like
    // Pins whose ring, at the level's first frame, was drawn at a screen point
    // that does not pick the pin (a touch would miss what the player sees).
    std::vector<std::string> pickMismatches;
    std::vector<ReplayTarget> targets;  // the level's pins and mechanisms (when probed)
    ReplayDigest digest;                // where the play ended

    // The replay stores no digest, or this play's is the stored one.
    bool MatchesDigest(const Replay& replay) const
    {
        return !replay.expectDigest || *replay.expectDigest == digest;
    }

    // The replay's expectation holds (for "complete": at least the stars) and
    // every pin's ring picks its pin where it is drawn.
    bool Meets(const Replay& replay) const;
};

struct PlayOptions {
    std::filesystem::path dataFolder;  // a fresh folder for this boot
    // Seconds of game time to keep running after the last input when no outcome came.
    double settleSeconds = 30.0;
    // List the level's pins and mechanisms into the result.
    bool probe = false;
    // Keep the game's log on stderr.
    bool log = false;
    // Called at the start of each frame of the level (may be empty).
    std::function<void(int frame)> onFrame;
    // Called once the frame's inputs are given to the pointer, right before
    // the game runs the frame (may be empty): what the player's side does
    // between onFrame and here is this harness's, not the game's.
    std::function<void(int frame)> onInputsGiven;
    // Draws the game with OpenGL into this open window (not owned), as the
    // window build does; null: headless.
    eng::Window* screen = nullptr;
};

// Boots the whole game headless on the recording stand-ins (GameBootScenario)
// as a player who meets the level next (PlaceOf), with the advertisement and offer debug switches on so that
// no interstitial or offer screen comes between the player and the level, waits for the level to be set up
// through the real level flow, and feeds the inputs as mouse gestures through the real pointer path on the
// fixed-step clock. The game boots once per process: call it once.
ReplayResult PlayReplay(const Replay& replay, const PlayOptions& options);

// Runs frames of a booted game until a level other than `previous` is set
// up (at most maxFrames); null when none was. `previous` is a handle: the
// next level's map module may be allocated where the destroyed one was, so
// a pointer to the old one could compare equal to the new one. With playFromGreenhouse, a
// start in the greenhouse (a player from level 20 on) goes on to the level
// as the greenhouse's play button does.
Game::Map::MapModule* WaitForLevelSetUp(GameBootScenario& game,
                                        const eng::Handle<Game::Map::MapModule>& previous, int maxFrames,
                                        bool playFromGreenhouse = false);

// Plays the replay's inputs on the level the game has just set up, with a
// pointer advanced by the game's frames, until its outcome (3 s after a
// completion) or settleSeconds after the last input. onFrame (may be
// empty) is called at the start of each frame with the frame's number from
// the set-up, and onInputsGiven (may be empty) once that frame's inputs
// are given, before the game runs it. The level must be the replay's, else
// nothing is played.
//
// With a locator, pulls, presses and drags aim where the locator sees their
// object in the drawn picture instead of where the level camera projects it:
// a pull at the pin's ring, anything else at the object itself (a drag keeps
// its length and direction on the screen).
using ScreenLocator = std::function<std::optional<glm::vec2>(eng::SceneObject& shown)>;
ReplayResult PlayOnLevel(GameBootScenario& game, eng::ScriptedPointer& pointer, Game::Map::MapModule& map,
                         const Replay& replay, double settleSeconds, bool probe,
                         const std::function<void(int frame)>& onFrame, const ScreenLocator& locate = {},
                         const std::function<void(int frame)>& onInputsGiven = {});

// The names of the built-in level list, in order.
std::vector<std::string> ListedLevels();
// The bonus levels of the packaged configuration, in order.
std::vector<std::string> BonusLevels();

// The riddle levels of the packaged configuration's riddle pages, page by
// page, slot 0 first.
std::vector<std::string> RiddleLevels();

// The chunk lists of the built-in level list, from which the game composes
// the levels past the list's end.
struct ChunkLists {
    std::vector<std::string> start;
    std::vector<std::string> middle;
    std::vector<std::string> end;
};
ChunkLists BuiltInChunks();
// The name of the level the game composes at that level number ("Chunks:...").
std::string GeneratedLevelName(int levelNumber);

// Where a player meets a level: the player's level (levels finished) at which
// the queue starts with it, and whether it comes as a bonus level (the first
// such player level of the packaged configuration's bonus rules). A riddle
// level is met from its page (riddlePage, riddleSlot: its first place in the
// packaged riddle pages) by a player at the event's unlock level, who starts
// it from the level the game sets up first, as the riddle page's play button
// does. A composed level ("Chunks:...") is met where the game composes it
// past the list's end (within the first 1000 numbers); any other composition
// is met right after the list, with a configuration whose level list ends in
// it (`configured`).
struct PlayerPlace {
    int userLevel = 0;
    bool bonus = false;
    int riddlePage = -1;
    int riddleSlot = -1;
    bool configured = false;
    bool riddle() const { return riddleSlot >= 0; }
};
std::optional<PlayerPlace> PlaceOf(const std::string& level);

}  // namespace pbtest
