#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

// Dear ImGui panels over the game's picture, for debugging tools. Off by
// default. While enabled and a render system draws into a window with
// OpenGL, every RenderFrame draws each panel as an ImGui window (titled by
// its name, in the order added) after the screen UI; the draw function
// makes ImGui calls between the window's Begin and End. Headless, panels
// are kept but never drawn. Main thread only.
class DebugGui {
public:
    using PanelId = std::uint64_t;

    static PanelId AddPanel(std::string name, std::function<void()> draw);
    // Drawn in the same pass but outside any window: the draw function
    // draws on ImGui's foreground draw list (a label over the picture).
    static PanelId AddOverlay(std::string name, std::function<void()> draw);
    // Unknown ids are ignored. A panel may remove itself while drawing.
    static void RemovePanel(PanelId id);
    static std::size_t panelCount();

    static void SetEnabled(bool enabled);
    static bool enabled();

    // True while an ImGui window wants the mouse or the keyboard; the
    // window then keeps pointer or key events from the game.
    static bool capturesMouse();
    static bool capturesKeyboard();
};

}  // namespace eng
