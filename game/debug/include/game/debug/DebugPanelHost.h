#pragma once

#include "game/debug/DebugPanelView.h"

#include "eng/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game::Debug {

// The scene component that owns a debug panel and puts it on screen: while
// the panel is shown its Dear ImGui view is one debug window of the engine
// (eng::DebugGui, drawn over the picture in the window build, never
// headless), and the panel's fades follow real time. The panel dies with
// the component, and its window with it.
class DebugPanelHost : public eng::Component {
public:
    DebugPanelHost() : m_panel(std::make_unique<DebugPanelView>()) {}
    // A copy starts with an empty panel: controls hold actions bound to their owner.
    DebugPanelHost(const DebugPanelHost& other);

    DebugPanelView& panel() { return *m_panel; }
    const DebugPanelView& panel() const { return *m_panel; }

    void Update() override;
    void OnDestroy() override;

protected:
    // The front end's window name (stable while the title changes).
    virtual const char* WindowId() const = 0;

private:
    void SyncWindow();
    std::unique_ptr<DebugPanelView> m_panel;
    std::uint64_t m_window = 0;
};

// Draws a panel's shown menu with Dear ImGui inside the current window: the
// title, the text lines, the controls two to a row (buttons, checkboxes,
// whole-number or text fields) and a back button, at the panel's opacity.
// A click is handed to the panel as DebugPanelView::Click and its siblings.
void DrawDebugPanel(DebugPanelView& root);

}  // namespace Game::Debug
