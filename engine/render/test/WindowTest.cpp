/*
 * Drives a real eng::Window with queued SDL events and checks the keys, screen size and pointer
 * positions that come out. The first test pushes key events and polls once. The second starts a
 * private X server, points SDL at it, then toggles fullscreen twice with a click after each
 * toggle. Both skip when no window can be opened.
 */
#include "eng/core/Log.h"
#include "eng/render/Screen.h"
#include "eng/render/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The window's events as the window system delivers them: keys reach onKey
// (the program hands them to Application::HandleKey, the back key's one way
// in), and on a plain X server without a window manager F11 leaves the
// window as it is, so the screen size stays the window's and a second F11
// is windowed again.
namespace {

// Only queues the event; onKey sees it when PollEvents runs. A failed ASSERT here leaves this
// helper, not the calling test.
void PushKey(SDL_Keycode key, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct SeenKey {
    eng::KeyCode key;
    bool down;
    bool repeat;
    bool operator==(const SeenKey&) const = default;
};

TEST(WindowTest, KeysFromTheWindowSystemReachOnKey)
{
    eng::Log::SetStderrEnabled(false);
    eng::Window window;
    eng::WindowOptions options;
    options.allowOffscreen = true;
    options.hidden = true;
    options.vsync = false;
    // GTEST_SKIP returns from the test, so stderr logging has to be switched back on before it.
    if (!window.Open(options)) {
        eng::Log::SetStderrEnabled(true);
        GTEST_SKIP() << "no window";
    }
    std::vector<SeenKey> seen;
    window.onKey = [&seen](const eng::KeyEvent& k) { seen.push_back({k.key, k.down, k.repeat}); };
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, true, true);
    PushKey(SDLK_ESCAPE, false);
    // The back key arrives as Escape, which is the fourth expected entry.
    PushKey(SDLK_AC_BACK, true);
    PushKey(SDLK_F11, true);
    window.PollEvents();
    const std::vector<SeenKey> expected = {
        {eng::KeyCode::Escape, true, false},  {eng::KeyCode::Escape, true, true},
        {eng::KeyCode::Escape, false, false}, {eng::KeyCode::Escape, true, false},
        {eng::KeyCode::F11, true, false},
    };
    EXPECT_EQ(seen, expected);
    window.Close();
    eng::Log::SetStderrEnabled(true);
}

// An X server of this test's own (no window manager) on a display number it
// picks itself.
class PrivateXServer {
public:
    // Starts Xvfb as a child process and reads the display number it chose from a pipe. If the
    // pipe, the fork or the start fails, `display` stays empty and the caller skips.
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The child keeps the write end open across exec and passes its descriptor number to
            // Xvfb as text.
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            // Reached only if execlp fails. _exit ends the child without running the exit handlers
            // it inherited from the test process.
            _exit(127);
        }
        // The parent must drop its own write end, or a child that dies early would never show as
        // end of file and the loop would wait for its timeout.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Reads one byte at a time up to the newline, so "99\n" becomes ":99". The ten-second
        // limit applies to each wait, not to the whole loop.
        while (m_pid > 0 && poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display = ":" + number;
        }
    }
    ~PrivateXServer()
    {
        // The guard matters because kill with 0 or -1 would signal a whole group of processes.
        // waitpid then reaps the child so no zombie remains.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would stop and reap the same process twice.
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    std::optional<std::string> display;

private:
    pid_t m_pid = -1;
};

TEST(WindowTest, WithoutAWindowManagerF11KeepsTheWindowsSizeAndASecondOneIsWindowedAgain)
{
    // Declared before the window, so it is destroyed after it and the server outlives its client.
    PrivateXServer server;
    if (!server.display) {
        GTEST_SKIP() << "no Xvfb to start";
    }
    // Both variables must be set before Open, because SDL reads them when it starts its video
    // driver.
    setenv("DISPLAY", server.display->c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    eng::Log::SetStderrEnabled(false);
    eng::Window window;
    eng::WindowOptions options;
    options.vsync = false;
    if (!window.Open(options)) {
        eng::Log::SetStderrEnabled(true);
        GTEST_SKIP() << "no OpenGL window on Xvfb";
    }
    std::vector<std::pair<int, int>> resized;
    window.OnResized().Subscribe([&resized](int w, int h) { resized.emplace_back(w, h); });
    std::vector<float> clickHeights;
    window.onPointer = [&clickHeights](const eng::PointerEvent& e) {
        if (e.phase == eng::PointerPhase::Down) {
            clickHeights.push_back(e.position.y);
        }
    };
    // X answers asynchronously, so this polls 20 times with 10 ms pauses, giving late events about
    // 200 ms to arrive.
    auto settle = [&window] {
        for (int i = 0; i < 20; ++i) {
            window.PollEvents();
            SDL_Delay(10);
        }
    };
    // A click 100 points below the window's top edge is 860 pixels above its bottom edge.
    auto click = [&window] {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 20;
        e.button.y = 100;
        SDL_PushEvent(&e);
        window.PollEvents();
    };
    settle();
    ASSERT_EQ(glm::ivec2(eng::Screen::width, eng::Screen::height), glm::ivec2(540, 960));

    window.ToggleFullscreen();
    settle();
    // Fullscreen reads true although the size is unchanged, so the flag follows the toggle and not
    // the window's real size.
    EXPECT_TRUE(window.isFullscreen());
    // Nobody carried the switch out: the window, and so the layout, keep 540 x 960.
    EXPECT_EQ(window.drawableSize(), glm::ivec2(540, 960));
    EXPECT_EQ(glm::ivec2(eng::Screen::width, eng::Screen::height), glm::ivec2(540, 960));
    click();

    window.ToggleFullscreen();
    settle();
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.drawableSize(), glm::ivec2(540, 960));
    EXPECT_EQ(window.size(), glm::ivec2(540, 960));
    EXPECT_EQ(glm::ivec2(eng::Screen::width, eng::Screen::height), glm::ivec2(540, 960));
    click();
    // Both clicks must map to 960 - 100 = 860. Measuring from the 1024-pixel display height
    // instead would give 924.
    EXPECT_TRUE(resized.empty());
    EXPECT_EQ(clickHeights, (std::vector<float>{860.0f, 860.0f}));
    window.Close();
    // The screen size is static state shared with other tests, so it is put back to 540 x 960.
    eng::Screen::width = 540;
    eng::Screen::height = 960;
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
