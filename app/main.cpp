// pinbloom: parses the command line, then runs the engine loop headless or in a window.

#include "app/boot/GameComposition.h"

#include "GameRegistration.h"

#include "game/debug/DebugDevice.h"
#include "game/debug/LevelTesters.h"

#include "platform/notifications/DesktopNotificationService.h"
#include "platform/screens/DamagedInstallScreen.h"

#include "eng/app/AppEvents.h"
#include "eng/app/AppInfo.h"
#include "eng/app/AppPaths.h"
#include "eng/app/DamagedInstall.h"
#include "eng/application/Application.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Log.h"
#include "eng/input/TouchFeed.h"
#include "eng/net/WebClient.h"
#include "eng/render/MesaLeakSuppressions.h"
#include "eng/render/PngWriter.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/World.h"
#include "eng/ui/UiEventSystem.h"
#include "eng/ui/UiSystem.h"

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the front ends call around the frame loop: the game is put together
// once the screen is attached, and what runs beside the loop stops before
// the engine shuts down.
struct GameHooks {
    std::function<void()> boot;
    std::function<void()> detach;
};

// The level checks of the headless program: which one runs.
enum class LevelCheck { None, Levels, Chunks };

// The longest a level check may run, in frames of 1/60 s (30 minutes of game time).
constexpr int kLevelCheckFrameLimit = 30 * 60 * 60;

// A damaged install (the shipped files missing or refused) cannot be played:
// headless runs say so on stderr and end with exit 1; the window shows the
// error screen instead of a game with parts missing.
bool SayInstallDamaged()
{
    if (!eng::DamagedInstall::IsDamaged()) {
        return false;
    }
    std::fprintf(stderr, "pinbloom: the game's files are damaged (%s); reinstall the game\n",
                 eng::DamagedInstall::FirstProblem().c_str());
    return true;
}

// Runs the level check headless: the check's object is added to the persistent
// scene once the game has booted, and frames run until it has finished (or
// --frames, or the limit). Exits 1 when any name failed or the check did not finish.
int RunLevelCheck(eng::Application& app, LevelCheck check, const GameHooks& game)
{
    app.AttachScreen(nullptr);
    game.boot();
    eng::SceneObject& host =
        eng::World::Main().CreateObject(check == LevelCheck::Levels ? "LevelsTester" : "ChunksLoaderTest");
    if (check == LevelCheck::Levels) {
        host.AddComponent<Game::Debug::LevelsTester>();
    } else {
        host.AddComponent<Game::Debug::ChunksLoaderTest>();
    }
    const Game::Debug::LevelCheckReport& report = Game::Debug::LevelCheckReport::Current();
    const int limit = app.options().frames.value_or(kLevelCheckFrameLimit);
    int frames = 0;
    while (frames < limit && !report.finished && !app.quitRequested() && !eng::DamagedInstall::IsDamaged()) {
        eng::AssetCatalogue::Main().WaitForReads(std::chrono::seconds(10));
        app.engine().RunFrame(1.0 / 60.0);
        ++frames;
    }
    const char* name = check == LevelCheck::Levels ? "LevelsTester" : "ChunksLoaderTest";
    std::printf("%s: %d loaded, %d failed%s (%d frames)\n", name, report.loaded, report.failures,
                report.finished ? "" : ", did not finish", frames);
    const bool damaged = SayInstallDamaged();
    game.detach();
    app.Shutdown();
    return !damaged && report.finished && report.failures == 0 ? 0 : 1;
}

// Reads the picture of the frame just drawn (before it is presented) and writes it as a PNG.
bool WriteScreenshot(eng::RenderSystem& render, const std::string& path)
{
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!render.ReadScreenPixels(rgba, width, height)) {
        eng::LogError("app", eng::Str("no picture to write to ", path, " (nothing was drawn with OpenGL)"));
        return false;
    }
    if (!eng::PngWriter::Write(path, rgba, width, height, true)) {
        return false;
    }
    eng::LogInfo("app", eng::Str("wrote the screenshot ", path, " (", width, "x", height, ")"));
    return true;
}

// The window's events to the application, the UI and the touch feed.
void ConnectWindow(eng::Window& window, eng::Application& app, bool& fullscreenToggle)
{
    window.OnFocusChanged().Subscribe([](bool focused) { eng::AppEvents::NotifyFocus(focused); });
    window.OnMinimisedChanged().Subscribe([](bool minimised) { eng::AppEvents::NotifyPause(minimised); });
    window.OnQuitRequested().Subscribe([] { eng::AppEvents::NotifyQuit(); });
    // The UI hears a pointer first; what it does not take is the world's (the mouse is touch 0).
    // Every pointer goes to the touch feed; the pointer system asks the UI first.
    window.onPointer = [](const eng::PointerEvent& e) { eng::Application::HandlePointer(e); };
    // Escape is the back key; the application hands it to the open screen.
    window.onKey = [&app, &fullscreenToggle](const eng::KeyEvent& k) {
        if (k.key == eng::KeyCode::F11) {
            fullscreenToggle = fullscreenToggle || (k.down && !k.repeat);
            return;
        }
        app.HandleKey(k);
    };
    eng::UiSystem& ui = *app.uiSystem();
    window.onTextInput = [&ui](std::string_view text) { ui.events().HandleText(text); };
    window.onScroll = [&ui](float delta) {
        ui.events().HandleScroll(eng::TouchFeed::Main().mousePosition(), delta);
    };
    ui.events().onTextInputWanted = [&window](bool wanted) {
        if (wanted) {
            window.StartTextInput();
        } else {
            window.StopTextInput();
        }
    };
}

// The desktop front end: a portrait window, its events mapped to the
// application's focus, pause and quit notifications, and the loop paced to the
// engine's target frame rate.
int RunWindow(eng::Application& app, const std::string& screenshot, const GameHooks& game)
{
    // Without these SDL probes every driver and prints its own complaints; one line is enough.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool named = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0') ||
                       (driver != nullptr && *driver != '\0');
    if (!named || !eng::Window::DisplayAvailable()) {
        std::fprintf(stderr, "pinbloom: no display available; use --headless to run without a window\n");
        return 1;
    }
    eng::Window window;
    eng::WindowOptions options;
    if (!window.Open(options)) {
        std::fprintf(stderr,
                     "pinbloom: cannot open an OpenGL 3.3 window; use --headless to run without a window\n");
        return 1;
    }
    app.AttachScreen(&window);
    // Sound plays only in the window build; without a device the sources still
    // track what plays, so the game runs the same (the audio system says so
    // in one line).
    eng::AudioSystem::Main().OpenDevice();
    eng::RenderSystem& render = *app.renderSystem();
    // The loop presents, so that the last frame can be read before it is shown.
    render.SetPresent(false);
    bool toggleFullscreen = false;
    ConnectWindow(window, app, toggleFullscreen);
    game.boot();

    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto last = SDL_GetPerformanceCounter();
    int frames = 0;
    const int limit = app.options().frames.value_or(-1);
    int result = 0;
    bool damagedShown = false;
    while (!app.quitRequested() && (limit < 0 || frames < limit)) {
        window.PollEvents();
        if (!damagedShown && eng::DamagedInstall::IsDamaged()) {
            damagedShown = true;
            SayInstallDamaged();
            Platform::ShowDamagedInstallScreen(eng::World::Main(), eng::DamagedInstall::FirstProblem());
        }
        if (toggleFullscreen) {
            toggleFullscreen = false;
            window.ToggleFullscreen();
        }
        const auto now = SDL_GetPerformanceCounter();
        app.engine().RunFrame(static_cast<double>(now - last) / frequency);
        last = now;
        ++frames;
        const bool finalFrame = app.quitRequested() || (limit >= 0 && frames >= limit);
        if (finalFrame && !screenshot.empty() && !WriteScreenshot(render, screenshot)) {
            result = 1;
        }
        render.Present();
        // With vsync the swap already waits for the display; pacing still caps faster screens.
        const int fps = app.engine().targetFrameRate();
        if (fps > 0) {
            const double budget = 1.0 / fps;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < budget) {
                SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
    }
    if (damagedShown) {
        result = 1;
    }
    game.detach();
    app.Shutdown();  // the render system goes while the window's context lives
    eng::AudioSystem::Main().CloseDevice();
    window.Close();
    return result;
}

// Frames of a fixed delta as fast as the machine runs, on the null render
// system; with a screenshot asked for, on a hidden off-screen GL context
// instead so that there is a picture to write.
int RunHeadless(eng::Application& app, const std::string& screenshot, const GameHooks& game)
{
    eng::Window window;
    if (!screenshot.empty()) {
        eng::WindowOptions options;
        options.hidden = true;
        options.allowOffscreen = true;
        options.vsync = false;
        if (!window.Open(options)) {
            eng::LogError("app", "no OpenGL context for the screenshot; running without one");
        }
    }
    app.AttachScreen(window.isOpen() ? &window : nullptr);
    eng::RenderSystem& render = *app.renderSystem();
    render.SetPresent(false);
    // Only the kept picture is drawn with OpenGL: the run's last frame, or
    // the frame in which a quit was asked (the run's last too).
    const int last = app.options().frames.value_or(eng::Application::kDefaultHeadlessFrames);
    int frame = 0;
    render.SetDrawing(false);
    const std::uint64_t keepHook = app.engine().AddHook(
        eng::FramePhase::Render, [&] { render.SetDrawing(++frame >= last || app.quitRequested()); }, -100);
    game.boot();
    const int ran = app.RunHeadless();
    app.engine().RemoveHook(keepHook);
    eng::LogInfo("app", eng::Str("headless run finished after ", ran, " frames"));
    int result = 0;
    if (!screenshot.empty() && (ran == 0 || !WriteScreenshot(*app.renderSystem(), screenshot))) {
        result = 1;
    }
    if (SayInstallDamaged()) {
        result = 1;
    }
    game.detach();
    app.Shutdown();
    window.Close();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"pinbloom: a physics puzzle with a greenhouse"};
    eng::ApplicationOptions options;
    int frames = 0;
    std::string dataDir;
    std::string screenshot;
    int seed = 0;
    bool listNotifications = false;
    bool levelsTester = false;
    bool chunksLoaderTest = false;
    std::string openedFrom;
    cli.add_flag("--headless", options.headless, "run without a window and audio, frames of a fixed 1/60 s");
    // A whole number from 0 up; anything else is named as not a number.
    const CLI::Validator frameCount(
        [](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 9 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? std::string()
                          : "\"" + text + "\" is not a whole number of frames (0 to 999999999)";
        },
        "FRAMES");
    auto* framesOpt = cli.add_option("--frames", frames, "stop after N frames")->check(frameCount);
    cli.add_option("--screenshot", screenshot, "write the last frame's picture to FILE as a PNG");
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "folder for saves, caches and logs");
    auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random generator");
    cli.add_flag("--list-notifications", listNotifications, "print the planned notifications and exit");
    auto* openedOpt = cli.add_option("--opened-from-notification", openedFrom,
                                     "start as if opened from the notification with this data");
    cli.add_flag("--levels-tester", levelsTester,
                 "with --headless: load every listed level, chunk, bonus level and the decor, then exit");
    cli.add_flag("--chunks-loader-test", chunksLoaderTest,
                 "with --headless: load and stack the generated levels of seeds 1 to 1000, then exit");
    bool debugTools = false;
    cli.add_flag("--debug-tools", debugTools,
                 "open the debug panels on this device (only in builds made with PINBLOOM_DEBUG_TOOLS; "
                 "PINBLOOM_DEBUG_TOOLS=1 in the environment does the same)");
    cli.set_version_flag("--version", eng::AppInfo::Version());
    CLI11_PARSE(cli, argc, argv);
    if (*framesOpt) {
        options.frames = frames;
    }
    LevelCheck check = levelsTester       ? LevelCheck::Levels
                       : chunksLoaderTest ? LevelCheck::Chunks
                                          : LevelCheck::None;
    if (check != LevelCheck::None && (!options.headless || (levelsTester && chunksLoaderTest))) {
        std::fprintf(stderr,
                     "pinbloom: --levels-tester or --chunks-loader-test runs one check, with --headless\n");
        return 2;
    }
    if (*dataOpt) {
        options.dataDir = dataDir;
    }
    if (*seedOpt) {
        options.seed = seed;
    }

    eng::Application app(options);
    if (!app.Start()) {
        return 1;
    }
    RegisterGameComponentTypes(eng::ComponentRegistry::Main());
    eng::ComponentRegistry::Main().SetAssetCatalogue(&eng::AssetCatalogue::Main());
    if (listNotifications) {
        std::cout << Platform::DesktopNotificationService::ListSchedule(app.dataFolder());
        app.Shutdown();
        return 0;
    }

    Pinbloom::BootOptions boot;
    boot.dataFolder = app.dataFolder();
    boot.window = !options.headless;
    boot.localSettings = Services::SdkLocalSettings::Load(boot.dataFolder);
    boot.packagedConfigFolder = eng::AppPaths::ReadOnlyDataPath() / "config";
    boot.debugToolsSwitch = debugTools || Game::Debug::DebugDevice::EnvironmentSwitchOn();
    if (*openedOpt) {
        const std::string argument =
            std::string(Platform::DesktopNotificationService::kOpenedOption) + openedFrom;
        const std::string_view arguments[] = {argument};
        boot.openedFromNotification =
            Platform::DesktopNotificationService::OpenedDataFromArguments(arguments);
    }
    std::unique_ptr<Pinbloom::GameComposition> composition;
    GameHooks game;
    game.boot = [&] {
        auto platforms =
            Pinbloom::GameComposition::DesktopPlatforms(boot, app.engine(), eng::WebClient::Main());
        composition = std::make_unique<Pinbloom::GameComposition>(boot, std::move(platforms));
        composition->Boot(eng::World::Main());
    };
    game.detach = [&] {
        if (composition != nullptr) {
            composition->Detach();
        }
    };
    if (check != LevelCheck::None) {
        return RunLevelCheck(app, check, game);
    }
    return options.headless ? RunHeadless(app, screenshot, game) : RunWindow(app, screenshot, game);
}
