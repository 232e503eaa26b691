/*
 * Draws two developer overlays: a smoothed frame-time line at the top of the screen and a window
 * that collects logged errors. The frame-time panel registers its drawing while enabled and
 * removes it when disabled. The console splits its work between threads: the log subscription only
 * stores text under a mutex and raises a flag, and Update on the main thread opens or closes the
 * window to match that flag. Both drawing callbacks hold handles, so they draw nothing once their
 * component is gone.
 */
#include "game/debug/DebugOverlays.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/DebugGui.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game::Debug {

namespace {

// The console in use, while it lives.
eng::Handle<DebugErrorConsole>& LiveConsole()
{
    static eng::Handle<DebugErrorConsole> console;
    return console;
}

}  // namespace

float FPSPanel::Smooth(float deltaTime, float frameSeconds)
{
    // Moves a tenth of the way to the newest frame, so one slow frame barely shows: from 0.020 s,
    // a frame of 0.030 s gives 0.021 s.
    return deltaTime + (frameSeconds - deltaTime) * 0.1f;
}

std::string FPSPanel::Text(float deltaTime)
{
    // 0.020 s reads "20.0 ms (50 fps)"; zero reads as 0 fps instead of dividing by zero.
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime) * 1000.0,
                  static_cast<double>(fps));
    return text;
}

int FPSPanel::FontSize(int screenHeight)
{
    // A height of 1920 gives 48. The result is cut to a whole number, so heights under 40 give 0,
    // which the drawing code raises to 1.
    return static_cast<int>(static_cast<float>(screenHeight) * 0.025f);
}

void FPSPanel::Update()
{
    deltaTime = Smooth(deltaTime, eng::Time::unscaledDeltaTime);
}

void FPSPanel::OnEnable()
{
    // An id of 0 means no overlay, so enabling twice does not register a second one.
    if (m_overlay != 0) {
        return;
    }
    eng::Handle<FPSPanel> self(this);
    m_overlay = eng::DebugGui::AddOverlay("FPSPanel", [self] {
        const FPSPanel* panel = self.Get();
        if (panel == nullptr) {
            return;
        }
        const std::string text = Text(panel->deltaTime);
        const float size = static_cast<float>(std::max(1, FontSize(eng::Screen::height)));
        ImFont* font = ImGui::GetFont();
        // The huge width limit and the zero wrap width measure the text as one unbroken line,
        // which the centring below relies on.
        const ImVec2 extent = font->CalcTextSizeA(size, 1.0e6f, 0.0f, text.c_str());
        const ImVec2 at((static_cast<float>(eng::Screen::width) - extent.x) * 0.5f, 0.0f);
        ImGui::GetForegroundDrawList()->AddText(font, size, at, IM_COL32_WHITE, text.c_str());
    });
}

void FPSPanel::OnDisable()
{
    if (m_overlay != 0) {
        eng::DebugGui::RemovePanel(m_overlay);
        m_overlay = 0;
    }
}

DebugErrorConsole* DebugErrorConsole::Instance()
{
    return LiveConsole().Get();
}

void DebugErrorConsole::Init(bool debugDevice)
{
    // Only the first console on a debug device goes live. A refused one destroys its whole object,
    // while a repeated call on the live console just returns.
    if (!debugDevice || LiveConsole().Get() != nullptr) {
        if (LiveConsole().Get() != this) {
            gameObject().world().Destroy(&gameObject());
        }
        return;
    }
    LiveConsole() = eng::Handle<DebugErrorConsole>(this);
    // The log calls its subscribers under its own lock, on the writing
    // thread: the entry is only stored here, and drawn on the main thread.
    m_logSubscription =
        eng::Log::Subscribe([this](eng::LogKind kind, std::string_view channel, std::string_view message) {
            if (kind != eng::LogKind::Error && kind != eng::LogKind::Exception) {
                return;
            }
            LogMessageReceived(eng::Str("[", channel, "] ", message), {},
                               kind == eng::LogKind::Exception ? Kind::Exception : Kind::Error);
        });
}

void DebugErrorConsole::LogMessageReceived(std::string_view text, std::string_view stackTrace, Kind kind)
{
    if (kind != Kind::Error && kind != Kind::Exception) {
        return;
    }
    std::string line = std::string(kind == Kind::Exception ? "[EX] " : "[ERR] ") + std::string(text);
    std::lock_guard lock(m_mutex);
    m_infoToCopy += line;
    m_infoToCopy += '\n';
    m_infoToCopy += stackTrace;
    m_infoToCopy += "\n\n";
    m_lines.push_back(std::move(line));
    // Only the shown lines are limited, dropping the oldest first; the text for copying keeps
    // every entry.
    if (m_lines.size() > kMaxLines) {
        m_lines.erase(m_lines.begin(),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(m_lines.size() - kMaxLines));
    }
    // A new error also reopens a window that was dismissed.
    m_visible = true;
}

void DebugErrorConsole::Copy()
{
    // The text is copied out under the mutex first, so the lock is not held during the clipboard
    // call.
    const std::string text = infoToCopy();
    if (eng::DebugGui::enabled() && ImGui::GetCurrentContext() != nullptr) {
        ImGui::SetClipboardText(text.c_str());
    }
}

void DebugErrorConsole::Dismiss()
{
    std::lock_guard lock(m_mutex);
    // Only the flag changes here, because this is called while the window is being drawn; the next
    // Update removes the window. The stored lines stay and show again with the next error.
    m_visible = false;
}

bool DebugErrorConsole::visible() const
{
    std::lock_guard lock(m_mutex);
    return m_visible;
}

std::vector<std::string> DebugErrorConsole::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::string DebugErrorConsole::infoToCopy() const
{
    std::lock_guard lock(m_mutex);
    return m_infoToCopy;
}

void DebugErrorConsole::Update()
{
    const bool wanted = visible();
    if (wanted && m_window == 0) {
        eng::Handle<DebugErrorConsole> self(this);
        m_window = eng::DebugGui::AddPanel("Errors###DebugErrorConsole", [self] {
            if (DebugErrorConsole* console = self.Get()) {
                console->Draw();
            }
        });
    } else if (!wanted && m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
}

void DebugErrorConsole::Draw()
{
    // Low on the screen, clear of the panels and the HUD's top bar.
    ImGui::SetWindowSize(ImVec2(480.0f, 200.0f), ImGuiCond_FirstUseEver);
    ImGui::SetWindowPos(ImVec2(20.0f, std::max(0.0f, static_cast<float>(eng::Screen::height) - 260.0f)),
                        ImGuiCond_FirstUseEver);
    if (ImGui::Button("Copy")) {
        Copy();
    }
    ImGui::SameLine();
    if (ImGui::Button("Dismiss")) {
        Dismiss();
    }
    ImGui::Separator();
    for (const std::string& line : lines()) {
        // The message goes in as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        ImGui::TextWrapped("%s", line.c_str());
    }
}

void DebugErrorConsole::OnDestroy()
{
    if (m_logSubscription != 0) {
        eng::Log::Unsubscribe(m_logSubscription);
        m_logSubscription = 0;
    }
    if (m_window != 0) {
        eng::DebugGui::RemovePanel(m_window);
        m_window = 0;
    }
    // A console that Init refused also passes through here and must not clear the handle of the
    // live one.
    if (LiveConsole().Get() == this) {
        LiveConsole() = {};
    }
}

}  // namespace Game::Debug
