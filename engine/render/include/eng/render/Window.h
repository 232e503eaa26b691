#pragma once

#include "eng/core/Signal.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct WindowOptions {
    std::string title = "pinbloom";
    int width = 540;  // window size in screen points
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    bool hidden = false;  // tests: a context without a visible window
    // Accept the window system's off-screen driver (EGL without a display)
    // when there is no display: tests and headless screenshots draw with
    // real GL that way. Without it, no display means Open fails.
    bool allowOffscreen = false;
};

enum class PointerPhase { Down, Move, Up, Cancel };

// A mouse button or a finger. Positions are drawable pixels from the
// window's lower-left corner (the screen-point convention of Camera).
struct PointerEvent {
    int id = 0;  // touches: a small index per finger; mouse: 0
    PointerPhase phase = PointerPhase::Move;
    glm::vec2 position{0.0f};
    bool fromMouse = true;
    int button = 0;  // mouse: 0 left, 1 middle, 2 right
};

enum class KeyCode {
    Unknown,
    Escape,
    F11,
    Return,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Space,
};

struct KeyEvent {
    KeyCode key = KeyCode::Unknown;
    bool down = true;
    bool repeat = false;
};

// The desktop window with an OpenGL 3.3 core context, made current on Open.
// PollEvents reads the window system's events and reports them through the
// signals and callbacks below; the app forwards them (focus and pause to the
// application events, pointers to input, keys to Application::HandleKey,
// which presses eng::BackKey for Escape and a back button). While the debug
// GUI is on, the events its windows take do not reach onPointer, onKey,
// onTextInput or onScroll. Screen::width and height follow the real drawable
// size: after a fullscreen switch and on every size change, read back from
// the window system (SDL alone reports the screen's size after a switch that
// no window manager carried out). Main thread only; one window per process.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (logged in one line) when there is no display (unless
    // allowOffscreen) or no GL 3.3 context.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const;
    // True when a real display can be opened (the app's no-display check);
    // the off-screen driver does not count.
    static bool DisplayAvailable();
    // True while the open window lives on the off-screen driver.
    bool isOffscreen() const;

    void PollEvents();
    void SwapBuffers();

    glm::ivec2 size() const;          // screen points
    glm::ivec2 drawableSize() const;  // pixels
    // Switches to the desktop's fullscreen or back to the windowed size the
    // window had before; the screen size then follows what the window really got.
    void SetFullscreen(bool fullscreen);
    // F11: fullscreen when windowed, windowed when fullscreen.
    void ToggleFullscreen();
    bool isFullscreen() const;
    void SetTitle(std::string_view title);
    bool vsync() const;

    // The SDL_Window* and its SDL_GLContext, for the debug GUI's back ends;
    // null while closed.
    void* nativeHandle() const;
    void* nativeContext() const;

    // Text entry (SDL text input events) for UI fields.
    void StartTextInput();
    void StopTextInput();

    Signal<bool>& OnFocusChanged() { return m_onFocus; }          // true: gained
    Signal<bool>& OnMinimisedChanged() { return m_onMinimised; }  // true: minimised
    Signal<>& OnQuitRequested() { return m_onQuit; }              // close button, system quit
    Signal<int, int>& OnResized() { return m_onResized; }         // drawable pixels

    std::function<void(const PointerEvent&)> onPointer;
    std::function<void(const KeyEvent&)> onKey;
    std::function<void(std::string_view utf8)> onTextInput;
    std::function<void(float delta)> onScroll;  // wheel steps, positive up

private:
    // Screen::width and height to the real drawable size; OnResized when they change.
    void SyncScreenSize();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Signal<bool> m_onFocus;
    Signal<bool> m_onMinimised;
    Signal<> m_onQuit;
    Signal<int, int> m_onResized;
};

}  // namespace eng
