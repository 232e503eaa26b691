/*
 * Puts a debug panel's view into an ImGui window and decides where that window stands. Each Update
 * advances the view, then opens or closes the window to match whether the view is active. The
 * window's callback draws the menu currently shown and passes clicks and edits back to the view,
 * which holds the state. A window with a placement rule is put in its place every frame until
 * someone drags it, and reopening it starts the placement afresh.
 */
#include "game/debug/DebugPanelHost.h"

#include "eng/core/Time.h"
#include "eng/render/DebugGui.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace Game::Debug {

namespace {

// The portrait column's shape and the safe margin, in the layout's reference pixels.
constexpr float kColumnAspect = 9.0f / 16.0f;
constexpr float kReferenceHeight = 1920.0f;
constexpr float kSafeMargin = 48.0f;

// Stands the window where its placement says while it follows it.
void Place(const PanelPlacement& placement, PanelPlacementState& state)
{
    const ImVec2 at = ImGui::GetWindowPos();
    // Compares with where the window was last put, allowing a pixel for rounding. Before the first
    // placement there is nothing to compare with, so the starting position does not count as a
    // drag.
    if (state.placed && (std::abs(at.x - state.last.x) > 1.0f || std::abs(at.y - state.last.y) > 1.0f)) {
        // Dragged away: it stays where it was put.
        state.follows = false;
    }
    if (!state.follows) {
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size = ImGui::GetWindowSize();
    const glm::vec2 corner = placement({display.x, display.y}, {size.x, size.y});
    ImGui::SetWindowPos(ImVec2(corner.x, corner.y), ImGuiCond_Always);
    // Reads the position back instead of keeping the requested one, since ImGui may round it and
    // the next frame compares against the real value.
    state.last = glm::vec2(ImGui::GetWindowPos().x, ImGui::GetWindowPos().y);
    state.placed = true;
}

}  // namespace

glm::vec2 BottomOfColumnPlacement(glm::vec2 display, glm::vec2 panel)
{
    // On 1920 by 1080 the margin is 27 and the column 607.5 wide, starting at 656.25. A panel of
    // 360 by 600 needs 414 beside it, so it goes left of the column at (148, 453). On 1080 by 1920
    // the column fills the width, so the same panel is centred over it at (360, 1272).
    const float margin = kSafeMargin * display.y / kReferenceHeight;
    const float column = std::min(display.x, display.y * kColumnAspect);
    const float columnLeft = (display.x - column) * 0.5f;
    // A panel taller than the screen starts at the top edge, so its title stays in view.
    const float y = std::max(0.0f, display.y - margin - panel.y);
    if (columnLeft >= panel.x + 2.0f * margin) {
        // Beside the column, nothing of the greenhouse is covered.
        return {std::floor((columnLeft - panel.x) * 0.5f), std::floor(y)};
    }
    return {std::floor(std::max(0.0f, columnLeft + (column - panel.x) * 0.5f)), std::floor(y)};
}

DebugPanelHost::DebugPanelHost(const DebugPanelHost& other)
    : Component(other), m_panel(std::make_unique<DebugPanelView>())
{
}

void DebugPanelHost::Update()
{
    // The view goes first, so a panel that stops being active in this step loses its window in the
    // same frame.
    m_panel->Update(eng::Time::unscaledDeltaTime);
    SyncWindow();
}

void DebugPanelHost::SyncWindow()
{
    const bool wanted = m_panel->active();
    if (wanted && m_window == 0) {
        eng::Handle<eng::Component> self(this);
        // Forgets a drag from an earlier showing, so the reopened window follows its placement
        // again.
        m_placementState = {};
        m_window = eng::DebugGui::AddPanel(std::string(WindowId()), [self] {
            if (auto* host = dynamic_cast<DebugPanelHost*>(self.Get())) {
                DrawDebugPanel(host->panel(), host->m_placement, &host->m_placementState);
            }
        });
    } else if (!wanted && m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
}

void DebugPanelHost::OnDestroy()
{
    // A derived class that overrides OnDestroy has to call this one, or its window stays
    // registered.
    if (m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
}

void DrawDebugPanel(DebugPanelView& root, const PanelPlacement& placement, PanelPlacementState* state)
{
    DebugPanelView* shown = root.Shown();
    if (shown == nullptr) {
        return;
    }
    // The menu is fixed for the whole draw: if a click opens another one, this one is still drawn
    // to its end and the other appears with the next frame.
    DebugPanelView& panel = *shown;
    // The height follows the shown menu (0 fits the window to what it holds).
    ImGui::SetWindowSize(ImVec2(360.0f, 0.0f), ImGuiCond_Always);
    if (placement && state != nullptr) {
        Place(placement, *state);
    } else {
        ImGui::SetWindowPos(ImVec2(20.0f, 120.0f), ImGuiCond_FirstUseEver);
    }
    // Matched by the pop at the end, so nothing in between may return early.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, panel.alpha());
    ImGui::TextUnformatted(panel.title().c_str());
    ImGui::Separator();
    for (const auto& line : panel.texts()) {
        ImGui::TextUnformatted(line.second.c_str());
    }
    if (!panel.texts().empty()) {
        ImGui::Separator();
    }
    if (ImGui::BeginTable("controls", 2, ImGuiTableFlags_SizingStretchSame)) {
        const auto& controls = panel.controls();
        // Indexes, not references: a click may add controls to the panel.
        for (std::size_t i = 0; i < panel.controls().size(); ++i) {
            ImGui::TableNextColumn();
            // The index keeps controls with equal labels apart, and also the input fields, which
            // all use the label "##field".
            ImGui::PushID(static_cast<int>(i));
            // A copy, because a click that adds controls may move the list's elements while this
            // one is in use.
            const DebugPanelView::Control control = controls[i];
            const float width = ImGui::GetContentRegionAvail().x;
            switch (control.kind) {
                case DebugPanelView::Control::Kind::Button:
                    if (ImGui::Button(control.label.c_str(), ImVec2(width, 0.0f))) {
                        panel.Click(i);
                    }
                    break;
                case DebugPanelView::Control::Kind::Toggle: {
                    // The checkbox edits a local value; the view changes only through SetToggle.
                    bool on = control.isOn;
                    if (ImGui::Checkbox(control.label.c_str(), &on)) {
                        panel.SetToggle(i, on);
                    }
                    break;
                }
                case DebugPanelView::Control::Kind::Input: {
                    // Holds 63 characters and the terminator; longer text is cut.
                    std::array<char, 64> buffer{};
                    std::snprintf(buffer.data(), buffer.size(), "%s", control.text.c_str());
                    // This filter also lets through a point and arithmetic signs, so text such as
                    // "1.5" can still reach the view and has to be parsed strictly there.
                    const ImGuiInputTextFlags flags = control.contentType == InputContentType::IntegerNumber
                                                          ? ImGuiInputTextFlags_CharsDecimal
                                                          : ImGuiInputTextFlags_None;
                    ImGui::SetNextItemWidth(width);
                    if (ImGui::InputTextWithHint("##field", control.placeholder.c_str(), buffer.data(),
                                                 buffer.size(), flags)) {
                        panel.SetInputText(i, buffer.data());
                    }
                    break;
                }
                case DebugPanelView::Control::Kind::Spacer:
                    // An empty item that takes up its cell, so the controls after it keep their
                    // columns.
                    ImGui::Dummy(ImVec2(width, 0.0f));
                    break;
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::Separator();
    if (ImGui::Button("Back", ImVec2(ImGui::GetContentRegionAvail().x, 0.0f))) {
        panel.Hide();
    }
    ImGui::PopStyleVar();
}

}  // namespace Game::Debug
