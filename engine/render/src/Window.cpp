/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into the engine's own
 * callbacks and signals. Open must succeed before most other calls do anything; PollEvents then
 * drains the event queue, and SwapBuffers shows the frame. Pointer positions are reported in
 * drawable pixels with y running upwards, whatever the window's point scale. SyncScreenSize keeps
 * Screen in step with the drawable and announces changes, for resize events and fullscreen
 * switches alike.
 */
#include "eng/render/Window.h"

#include "eng/core/Log.h"
#include "eng/render/Screen.h"

#include "DebugGuiBackend.h"
#include "WindowGeometry.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    // Whether the swap interval was really accepted, not merely asked for.
    bool vsync = false;
    // Remembers what was last announced, so that repeated window events send one signal.
    bool minimised = false;
    bool offscreen = false;
    // The size the window had before it went fullscreen (screen points).
    glm::ivec2 windowedSize{0, 0};
    // Marks a slot whose finger has lifted. Slots are reused and not erased, since erasing one
    // would shift the ids of fingers still down.
    static constexpr SDL_FingerID kFreeFinger = -1;
    // SDL finger ids in the order they went down; the index is the pointer id.
    std::vector<SDL_FingerID> fingers;

    // Looks for the finger, then for a free slot, then appends. If fingers 7 and 9 hold ids 0 and
    // 1 and 7 lifts, a new finger 12 takes id 0 while 9 keeps 1. Without add, an unknown finger
    // gives -1.
    int FingerIndex(SDL_FingerID finger, bool add)
    {
        for (std::size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i] == finger) {
                return static_cast<int>(i);
            }
        }
        if (!add) {
            return -1;
        }
        for (std::size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i] == kFreeFinger) {
                fingers[i] = finger;
                return static_cast<int>(i);
            }
        }
        fingers.push_back(finger);
        return static_cast<int>(fingers.size() - 1);
    }
};

namespace {

// Covers control and navigation keys only; characters arrive as text through SDL_TEXTINPUT.
KeyCode MapKey(SDL_Keycode k)
{
    switch (k) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        // The back button of Android devices acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_SPACE:
            return KeyCode::Space;
        default:
            return KeyCode::Unknown;
    }
}

bool OnOffscreenDriver()
{
    // SDL returns null when no video driver is initialised, so this is meaningful only between
    // SDL_InitSubSystem and SDL_QuitSubSystem.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::string_view(driver) == "offscreen" ||
           std::string_view(driver) == "dummy";
}

int MapButton(Uint8 b)
{
    switch (b) {
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        // The left button is 0, as is any button not named above.
        default:
            return 0;
    }
}

}  // namespace

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window()
{
    Close();
}

bool Window::DisplayAvailable()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Asked before the subsystem is released, since afterwards there may be no driver to name. SDL
    // counts these init and quit calls, so the pair does not disturb a window that is already
    // open.
    bool real = !OnOffscreenDriver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool Window::Open(const WindowOptions& options)
{
    // An open window is left as it is and the new options are ignored.
    if (isOpen()) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError("render", Str("no display: ", SDL_GetError()));
        return false;
    }
    // SDL can start without a real display by choosing such a driver, so a successful init alone
    // proves nothing. This and each later failure undoes what was set up so far, leaving the
    // window closed and the init count balanced.
    if (!options.allowOffscreen && OnOffscreenDriver()) {
        LogError("render", "no display (only the off-screen video driver is available)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    m_impl->offscreen = OnOffscreenDriver();
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // beforehand.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if (options.fullscreen) {
        // The desktop kind of fullscreen keeps the display's resolution instead of switching its
        // mode.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, options.width), std::max(1, options.height), flags);
    if (m_impl->window == nullptr) {
        LogError("render", Str("cannot open a window: ", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    m_impl->context = SDL_GL_CreateContext(m_impl->window);
    if (m_impl->context == nullptr) {
        LogError("render", Str("cannot make an OpenGL 3.3 core context: ", SDL_GetError()));
        SDL_DestroyWindow(m_impl->window);
        m_impl->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    // SDL_GL_SetSwapInterval returns 0 on success, so a driver that refuses vsync leaves the flag
    // false.
    m_impl->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    m_impl->fullscreen = options.fullscreen;
    // Taken from the options rather than the window, so a window opened in fullscreen still has a
    // size to return to.
    m_impl->windowedSize = {std::max(1, options.width), std::max(1, options.height)};
    glm::ivec2 d = drawableSize();
    // Set directly, without the resize signal: opening does not count as a resize.
    Screen::width = d.x;
    Screen::height = d.y;
    return true;
}

void Window::Close()
{
    if (!isOpen()) {
        return;
    }
    // The context goes before the window it was made for. Clearing both pointers makes a second
    // Close, such as the destructor's, do nothing.
    SDL_GL_DeleteContext(m_impl->context);
    SDL_DestroyWindow(m_impl->window);
    m_impl->context = nullptr;
    m_impl->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() const
{
    return m_impl->window != nullptr;
}

bool Window::isOffscreen() const
{
    return isOpen() && m_impl->offscreen;
}

glm::ivec2 Window::size() const
{
    int w = 0;
    int h = 0;
    if (isOpen()) {
        int realW = 0;
        int realH = 0;
        SDL_GetWindowSize(m_impl->window, &w, &h);
        // When the real pixel size can be read it overrides SDL's figure.
        if (QueryRealWindowPixels(m_impl->window, realW, realH)) {
            // X11 windows have no point scale: points are pixels.
            w = realW;
            h = realH;
        }
    }
    return {w, h};
}

glm::ivec2 Window::drawableSize() const
{
    int w = 0;
    int h = 0;
    // SDL's own figure is used only if the direct query fails. A closed window reports 0x0.
    if (isOpen() && !QueryRealWindowPixels(m_impl->window, w, h)) {
        SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    }
    return {w, h};
}

void Window::SyncScreenSize()
{
    const glm::ivec2 d = drawableSize();
    // A zero size, as from a closed window, is ignored so that Screen keeps its last usable value.
    // Calling this twice for one change is harmless, because the second call finds nothing
    // different.
    if (d.x > 0 && d.y > 0 && (d.x != Screen::width || d.y != Screen::height)) {
        Screen::width = d.x;
        Screen::height = d.y;
        // Sent after Screen is updated, so listeners that read it see the new size.
        m_onResized.Send(d.x, d.y);
    }
}

void Window::SetFullscreen(bool fullscreen)
{
    if (!isOpen() || fullscreen == m_impl->fullscreen) {
        return;
    }
    if (fullscreen) {
        // Must be read before the switch, after which size() would give the fullscreen size.
        m_impl->windowedSize = size();
    }
    if (SDL_SetWindowFullscreen(m_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning("render", Str("cannot switch fullscreen: ", SDL_GetError()));
        // The flag keeps its old value, so isFullscreen still tells the truth and a later call can
        // try again.
        return;
    }
    m_impl->fullscreen = fullscreen;
    if (!fullscreen && m_impl->windowedSize.x > 0 && m_impl->windowedSize.y > 0) {
        // SDL keeps the screen's size as the window's after a switch that no
        // window manager carried out; the windowed size comes back as it was.
        SDL_SetWindowSize(m_impl->window, m_impl->windowedSize.x, m_impl->windowedSize.y);
    }
    // Brings Screen up to date at once instead of waiting for the size event in PollEvents.
    SyncScreenSize();
}

void Window::ToggleFullscreen()
{
    SetFullscreen(!m_impl->fullscreen);
}

bool Window::isFullscreen() const
{
    return m_impl->fullscreen;
}

void Window::SetTitle(std::string_view title)
{
    if (isOpen()) {
        // A string_view need not end in a null character, which SDL requires, hence the temporary
        // string.
        SDL_SetWindowTitle(m_impl->window, std::string(title).c_str());
    }
}

bool Window::vsync() const
{
    return m_impl->vsync;
}

void* Window::nativeHandle() const
{
    // An SDL_Window pointer, still owned by this object and null while closed; nativeContext does
    // the same for the GL context.
    return m_impl->window;
}

void* Window::nativeContext() const
{
    return m_impl->context;
}

void Window::StartTextInput()
{
    SDL_StartTextInput();
}
void Window::StopTextInput()
{
    SDL_StopTextInput();
}

void Window::SwapBuffers()
{
    if (isOpen()) {
        SDL_GL_SwapWindow(m_impl->window);
    }
}

void Window::PollEvents()
{
    if (!isOpen()) {
        return;
    }
    const glm::ivec2 points = size();
    const glm::ivec2 pixels = drawableSize();
    // Pixels per point, such as 2 on a display where 800x600 points cover 1600x1200 pixels.
    const float sx = points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
    const float sy = points.y > 0 ? static_cast<float>(pixels.y) / static_cast<float>(points.y) : 1.0f;
    auto fromMouse = [&](int x, int y) {
        // SDL counts y downwards from the top. At that scale of 2, mouse point (100, 50) becomes
        // (200, 1200 - 100) = (200, 1100).
        return glm::vec2(static_cast<float>(x) * sx,
                         static_cast<float>(pixels.y) - static_cast<float>(y) * sy);
    };
    auto fromFinger = [&](float x, float y) {
        // SDL gives finger positions as 0..1 of the window, so they need no point scale: (0.25,
        // 0.25) in 1600x1200 pixels becomes (400, 900).
        return glm::vec2(x * static_cast<float>(pixels.x), (1.0f - y) * static_cast<float>(pixels.y));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Events the debug interface claims go no further, so a click on it does not reach the
        // game as well.
        if (DebugGuiProcessEvent(e)) {
            continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                m_onQuit.Send();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m_onFocus.Send(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m_onFocus.Send(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!m_impl->minimised) {
                            m_impl->minimised = true;
                            m_onMinimised.Send(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // A maximise can also end the minimised state. The test keeps an ordinary
                        // maximise from sending a signal.
                        if (m_impl->minimised) {
                            m_impl->minimised = false;
                            m_onMinimised.Send(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The real drawable size, not the one the event names.
                        SyncScreenSize();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also turns touches into mouse events under this id. They are dropped because
                // the finger cases below already report them.
                if (e.button.which != SDL_TOUCH_MOUSEID && onPointer) {
                    PointerEvent p;
                    p.id = 0;
                    p.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
                    p.position = fromMouse(e.button.x, e.button.y);
                    p.fromMouse = true;
                    p.button = MapButton(e.button.button);
                    onPointer(p);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && onPointer) {
                    // Only phase and position are set; the other fields keep their PointerEvent
                    // defaults.
                    PointerEvent p;
                    p.phase = PointerPhase::Move;
                    p.position = fromMouse(e.motion.x, e.motion.y);
                    onPointer(p);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (onScroll) {
                    // The precise value keeps the fractions of a step that smooth wheels and
                    // touchpads report.
                    onScroll(e.wheel.preciseY);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a finger going down may claim a slot; a move or lift of an unknown finger
                // is skipped.
                int index = m_impl->FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (index < 0) {
                    break;
                }
                if (onPointer) {
                    PointerEvent p;
                    p.id = index;
                    p.phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                              : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                       : PointerPhase::Move;
                    p.position = fromFinger(e.tfinger.x, e.tfinger.y);
                    p.fromMouse = false;
                    onPointer(p);
                }
                // Freed after the Up event has gone out with its id, and also when no handler is
                // set, so that slots do not pile up.
                if (e.type == SDL_FINGERUP) {
                    m_impl->fingers[static_cast<std::size_t>(index)] = Impl::kFreeFinger;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (onKey) {
                    KeyEvent k;
                    // Keys outside the table are still delivered, as Unknown.
                    k.key = MapKey(e.key.keysym.sym);
                    k.down = e.type == SDL_KEYDOWN;
                    // Set for the repeated presses of a held key, so a handler can tell them from
                    // the first.
                    k.repeat = e.key.repeat != 0;
                    onKey(k);
                }
                break;
            case SDL_TEXTINPUT:
                if (onTextInput) {
                    // SDL supplies UTF-8 here, so one typed character may take several bytes.
                    onTextInput(e.text.text);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace eng
