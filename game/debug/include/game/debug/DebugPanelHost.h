#pragma once

#include "game/debug/DebugPanelView.h"

#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Game::Debug {

// Where a panel stands: the top-left corner, in pixels from the window's
// top-left corner, for a window and a panel of the given sizes.
using PanelPlacement = std::function<glm::vec2(glm::vec2 display, glm::vec2 panel)>;

// A placement's progress over one opening of a panel: the panel follows its
// placement (as the window or the shown menu changes size) until it is
// dragged away, and then stays where it was put until it closes.
struct PanelPlacementState {
    bool placed = false;
    bool follows = true;
    glm::vec2 last{0.0f};
};

// The greenhouse's placement: at the bottom of the window's portrait column,
// its lower edge at the safe margin, over the play button and the tab bar,
// so the counters at the top and the board stay in sight (taller menus grow
// upwards); on a window wide enough, in the free band left of the column.
glm::vec2 BottomOfColumnPlacement(glm::vec2 display, glm::vec2 panel);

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
    // Where the panel opens; without one it opens near the top-left corner
    // the first time and where it was left after that.
    void SetPlacement(PanelPlacement placement) { m_placement = std::move(placement); }

private:
    void SyncWindow();
    std::unique_ptr<DebugPanelView> m_panel;
    std::uint64_t m_window = 0;
    PanelPlacement m_placement;
    PanelPlacementState m_placementState;
};

// Draws a panel's shown menu with Dear ImGui inside the current window: the
// title, the text lines, the controls two to a row (buttons, checkboxes,
// whole-number or text fields) and a back button, at the panel's opacity.
// A click is handed to the panel as DebugPanelView::Click and its siblings.
// With a placement the window stands where it says (see PanelPlacementState).
void DrawDebugPanel(DebugPanelView& root, const PanelPlacement& placement = {},
                    PanelPlacementState* state = nullptr);

}  // namespace Game::Debug
