#pragma once

union SDL_Event;

namespace eng {

class Window;

// The render library's side of DebugGui. DebugGuiDraw starts ImGui on the
// window's context the first time it draws (when enabled) and draws the
// panels; DebugGuiShutdown ends it while the context still lives (render
// system destruction). DebugGuiProcessEvent gives ImGui the window's events
// and returns true when ImGui keeps the event from the game.
void DebugGuiDraw(Window& window);
void DebugGuiShutdown();
bool DebugGuiProcessEvent(const SDL_Event& event);

}  // namespace eng
