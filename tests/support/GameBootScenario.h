#pragma once

#include "app/boot/GameComposition.h"
#include "app/boot/RecordingPlatforms.h"

#include "platform/consent/FakeConsentSdk.h"

#include "eng/application/Application.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace Core {
class DateTime;
}
namespace eng {
class Window;
}

namespace pbtest {

// The whole game started headless on the recording stand-ins, the way the
// first-start transcript test and the game frame benchmark run it: an
// Application over the data folder (the repository's assets as the packaged
// data, a fixed random seed, the null screen), a GameComposition booted on
// RecordingPlatforms, and frames of a fixed 1/60 s in which the analytics
// SDK's dependency check is answered "available" (in the frame after it was
// asked). Stop (or the destructor) detaches the game and shuts the
// application down. One at a time, on the main world. With a screen the
// frames are drawn into it and the picture of the last one can be read.
class GameBootScenario {
public:
    struct Options {
        std::filesystem::path dataFolder;
        int seed = 7;
        Platform::FakeConsentSdk::Script consent;
        // The composition's window build (the stand-ins' screens are put up).
        bool window = false;
        // Draws the game with OpenGL into this open window (not owned; it
        // must outlive Stop); null: the null screen.
        eng::Window* screen = nullptr;
        // Called at the start of each frame, before the input phase (a
        // scripted pointer's Advance).
        std::function<void()> beforeFrame;
        // Called once the application has started (the stored settings are
        // open) and before the game boots: a test or tool writes the state a
        // returning player would have left there.
        std::function<void()> beforeBoot;
        // The packaged configuration's folder; empty: the shipped assets/config.
        std::filesystem::path packagedConfigFolder;
        // The developer's local switch for the debug tools (BootOptions::debugToolsSwitch).
        bool debugToolsSwitch = false;
        // The riddle event's intro counts as closed once ("RiddleIntoShown"
        // stored before beforeBoot runs): until then it opens over every
        // normal level from the event's unlock level on. False for a player
        // who has not met it yet.
        bool riddleIntroSeen = true;
    };

    explicit GameBootScenario(Options options);
    ~GameBootScenario();
    GameBootScenario(const GameBootScenario&) = delete;
    GameBootScenario& operator=(const GameBootScenario&) = delete;

    // Starts the application and boots the game; false when the application
    // could not start (then nothing else may be called but Stop).
    bool Start();
    void RunFrames(int frames);
    void Stop();

    eng::Application& app() { return *m_app; }
    Pinbloom::GameComposition& game() { return *m_game; }
    // The recording stand-ins (their set has moved into the composition).
    Pinbloom::RecordingPlatforms& platforms() { return m_platforms; }

private:
    Options m_options;
    std::unique_ptr<eng::Application> m_app;
    Pinbloom::RecordingPlatforms m_platforms;
    std::unique_ptr<Pinbloom::GameComposition> m_game;
    bool m_stopped = false;
};

// For Options::beforeBoot: the daily bonus as a returning player left it,
// `days` days of the week claimed, the last one at `claimedAt`.
void StoreDailyBonusClaimed(const Core::DateTime& claimedAt, int days);
// For Options::beforeBoot: today's daily bonus already taken (the week's
// first day), so its screen does not open by itself and leaves the board free.
void StoreTodaysDailyBonusTaken();

}  // namespace pbtest
