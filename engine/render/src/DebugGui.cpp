/*
 * Keeps a list of debug panels and draws them with Dear ImGui over the window. Panels can be added
 * or removed at any time, whether ImGui runs or not; the first enabled draw on an open window
 * starts it. Input events are passed on to ImGui, whose answer decides if the game should see
 * them. All of it shares one State, and shutdown ends ImGui but keeps the panels and the enabled
 * flag.
 */
#include "eng/render/DebugGui.h"

#include "eng/core/Log.h"
#include "eng/render/Window.h"

#include "DebugGuiBackend.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

namespace {

// When window is false the draw function runs outside a Begin/End pair and must open what windows
// it needs itself.
struct Panel {
    DebugGui::PanelId id;
    std::string name;
    std::function<void()> draw;
    bool window = true;
};

struct State {
    std::vector<Panel> panels;
    DebugGui::PanelId nextId = 1;
    bool enabled = false;
    bool running = false;  // ImGui context and back ends are up
    bool failed = false;
    Window* window = nullptr;
    std::vector<Panel> drawing;  // copy while drawing, so panels may add or remove panels
};

State& S()
{
    static State s;
    return s;
}

// Brings up the context, then the SDL back end, then the OpenGL one. A failing step undoes the
// earlier ones in reverse, so false leaves nothing running.
bool Start(Window& window)
{
    State& s = S();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the executable
    ImGui::StyleColorsDark();
    auto* sdlWindow = static_cast<SDL_Window*>(window.nativeHandle());
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, window.nativeContext())) {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    s.running = true;
    s.window = &window;
    return true;
}

}  // namespace

DebugGui::PanelId DebugGui::AddPanel(std::string name, std::function<void()> draw)
{
    State& s = S();
    // Ids count up from 1 and a removed panel's id is not handed out again, so an old id cannot
    // remove a newer panel.
    const PanelId id = s.nextId++;
    s.panels.push_back({id, std::move(name), std::move(draw), true});
    return id;
}

DebugGui::PanelId DebugGui::AddOverlay(std::string name, std::function<void()> draw)
{
    State& s = S();
    const PanelId id = s.nextId++;
    s.panels.push_back({id, std::move(name), std::move(draw), false});
    return id;
}

void DebugGui::RemovePanel(PanelId id)
{
    std::erase_if(S().panels, [id](const Panel& p) { return p.id == id; });
}

std::size_t DebugGui::panelCount()
{
    return S().panels.size();
}

void DebugGui::SetEnabled(bool enabled)
{
    S().enabled = enabled;
}

bool DebugGui::enabled()
{
    return S().enabled;
}

bool DebugGui::capturesMouse()
{
    // The order of the tests matters: GetIO needs a context, which exists only while running is
    // true.
    return S().enabled && S().running && ImGui::GetIO().WantCaptureMouse;
}

bool DebugGui::capturesKeyboard()
{
    return S().enabled && S().running && ImGui::GetIO().WantCaptureKeyboard;
}

void DebugGuiDraw(Window& window)
{
    State& s = S();
    if (!s.enabled || s.failed || !window.isOpen()) {
        return;
    }
    if (!s.running && !Start(window)) {
        // Remembered so that the start is not tried, and the error not logged, on each frame.
        s.failed = true;
        LogError("render", "Dear ImGui cannot start on this window; debug panels stay hidden");
        return;
    }
    // Both back ends must open their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // A panel removed by another during this loop is still drawn this once, and an added one first
    // shows on the next frame.
    s.drawing = s.panels;
    for (Panel& p : s.drawing) {
        if (!p.window) {
            if (p.draw) {
                p.draw();
            }
            continue;
        }
        if (ImGui::Begin(p.name.c_str())) {
            if (p.draw) {
                p.draw();
            }
        }
        // Needed even when Begin returns false for a collapsed window; ImGui requires the calls to
        // pair up.
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugGuiShutdown()
{
    State& s = S();
    if (!s.running) {
        return;
    }
    // Back ends go before the context, as their shutdown still uses it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.running = false;
    s.failed = false;
    s.window = nullptr;
    s.drawing.clear();
}

bool DebugGuiProcessEvent(const SDL_Event& event)
{
    State& s = S();
    if (!s.enabled || !s.running) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    // ImGui has been given the event either way; these flags only decide whether the game gets it
    // too. They date from ImGui's latest frame.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

}  // namespace eng
