// pinbloom: parses the command line, then runs the engine loop headless or in a window.

#include "eng/app/AppEvents.h"
#include "eng/app/AppInfo.h"
#include "eng/app/Application.h"
#include "eng/core/Log.h"
#include "eng/input/TouchFeed.h"

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

// Window coordinates (origin top-left, in window units) to drawable pixels
// with the origin bottom-left, as the input layer expects.
glm::vec2 PixelPoint(SDL_Window* window, int x, int y)
{
    int w = 0;
    int h = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    const float sx = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(ph) - static_cast<float>(y) * sy};
}

// The desktop front end: a portrait window, its events mapped to the
// application's focus, pause and quit notifications, and the loop paced to the
// engine's target frame rate.
int RunWindow(eng::Application& app)
{
    // SDL falls back to off-screen drivers when there is no display; a window
    // nobody can see is not what the player asked for.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0') &&
        (driver == nullptr || *driver == '\0')) {
        std::fprintf(stderr,
                     "pinbloom: no display available (DISPLAY and WAYLAND_DISPLAY are unset); use "
                     "--headless to run without a window\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "pinbloom: no display available (%s); use --headless to run without a window\n",
                     SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("pinbloom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "pinbloom: cannot open a window (%s); use --headless to run without a window\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto last = SDL_GetPerformanceCounter();
    int frames = 0;
    const int limit = app.options().frames.value_or(-1);
    bool fullscreen = false;
    while (!app.quitRequested() && (limit < 0 || frames < limit)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                eng::AppEvents::NotifyQuit();
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        eng::AppEvents::NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        eng::AppEvents::NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        eng::AppEvents::NotifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        eng::AppEvents::NotifyPause(false);
                        break;
                    default:
                        break;
                }
            } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
                       e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                const glm::vec2 p = PixelPoint(window, e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    eng::TouchFeed::Main().MouseDown(p);
                } else {
                    eng::TouchFeed::Main().MouseUp(p);
                }
            } else if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
                eng::TouchFeed::Main().MouseMove(PixelPoint(window, e.motion.x, e.motion.y));
            } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
                int w = 0;
                int h = 0;
                SDL_GetWindowSize(window, &w, &h);
                const glm::vec2 p = PixelPoint(window, static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                                               static_cast<int>(e.tfinger.y * static_cast<float>(h)));
                const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    eng::TouchFeed::Main().FingerDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    eng::TouchFeed::Main().FingerMove(id, p);
                } else {
                    eng::TouchFeed::Main().FingerUp(id, p);
                }
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
        }
        const auto now = SDL_GetPerformanceCounter();
        app.engine().RunFrame(static_cast<double>(now - last) / frequency);
        last = now;
        ++frames;
        if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xf4, 0xee, 0xe2));
            SDL_UpdateWindowSurface(window);
        }
        const int fps = app.engine().targetFrameRate();
        if (fps > 0) {
            const double budget = 1.0 / fps;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < budget) {
                SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"pinbloom: a physics puzzle with a greenhouse"};
    eng::ApplicationOptions options;
    int frames = 0;
    std::string dataDir;
    int seed = 0;
    cli.add_flag("--headless", options.headless, "run without a window and audio, frames of a fixed 1/60 s");
    auto* framesOpt =
        cli.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "folder for saves, caches and logs");
    auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random generator");
    cli.set_version_flag("--version", eng::AppInfo::Version());
    CLI11_PARSE(cli, argc, argv);
    if (*framesOpt) {
        options.frames = frames;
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
    int result = 0;
    if (options.headless) {
        const int ran = app.RunHeadless();
        eng::LogInfo("app", eng::Str("headless run finished after ", ran, " frames"));
    } else {
        result = RunWindow(app);
    }
    app.Shutdown();
    return result;
}
