#include "game/debug/DebugPanelHost.h"

#include "eng/core/Time.h"
#include "eng/render/DebugGui.h"

#include <imgui.h>

#include <array>
#include <cstdio>
#include <string>

namespace Game::Debug {

DebugPanelHost::DebugPanelHost(const DebugPanelHost& other)
    : Component(other), m_panel(std::make_unique<DebugPanelView>())
{
}

void DebugPanelHost::Update()
{
    m_panel->Update(eng::Time::unscaledDeltaTime);
    SyncWindow();
}

void DebugPanelHost::SyncWindow()
{
    const bool wanted = m_panel->active();
    if (wanted && m_window == 0) {
        eng::Handle<eng::Component> self(this);
        m_window = eng::DebugGui::AddPanel(std::string(WindowId()), [self] {
            if (auto* host = dynamic_cast<DebugPanelHost*>(self.Get())) {
                DrawDebugPanel(host->panel());
            }
        });
    } else if (!wanted && m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
}

void DebugPanelHost::OnDestroy()
{
    if (m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
}

void DrawDebugPanel(DebugPanelView& root)
{
    DebugPanelView* shown = root.Shown();
    if (shown == nullptr) {
        return;
    }
    DebugPanelView& panel = *shown;
    // The height follows the shown menu (0 fits the window to what it holds).
    ImGui::SetWindowSize(ImVec2(360.0f, 0.0f), ImGuiCond_Always);
    ImGui::SetWindowPos(ImVec2(20.0f, 120.0f), ImGuiCond_FirstUseEver);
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
            ImGui::PushID(static_cast<int>(i));
            const DebugPanelView::Control control = controls[i];
            const float width = ImGui::GetContentRegionAvail().x;
            switch (control.kind) {
                case DebugPanelView::Control::Kind::Button:
                    if (ImGui::Button(control.label.c_str(), ImVec2(width, 0.0f))) {
                        panel.Click(i);
                    }
                    break;
                case DebugPanelView::Control::Kind::Toggle: {
                    bool on = control.isOn;
                    if (ImGui::Checkbox(control.label.c_str(), &on)) {
                        panel.SetToggle(i, on);
                    }
                    break;
                }
                case DebugPanelView::Control::Kind::Input: {
                    std::array<char, 64> buffer{};
                    std::snprintf(buffer.data(), buffer.size(), "%s", control.text.c_str());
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
