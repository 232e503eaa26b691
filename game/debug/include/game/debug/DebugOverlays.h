#pragma once

#include "eng/scene/Component.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Debug {

// The frame-time overlay: a white label at the top centre of the screen,
// "<ms> ms (<fps> fps)", from the frame time smoothed by a tenth each frame.
// Added switched off to "AppController" on a debug device; the panels'
// "Show fps" toggles switch it. Drawn as a Dear ImGui overlay in the window
// build while enabled.
class FPSPanel : public eng::Component {
public:
    ENG_COMPONENT(FPSPanel)
    FPSPanel() = default;
    FPSPanel(const FPSPanel& other) : Component(other), deltaTime(other.deltaTime) {}

    // The smoothed frame time in seconds; 0 at start.
    float deltaTime = 0.0f;

    // deltaTime + (frame - deltaTime) * 0.1.
    static float Smooth(float deltaTime, float frameSeconds);
    // "16.7 ms (60 fps)"; a frame time of 0 (the first frames) reads "0.0 ms (0 fps)".
    static std::string Text(float deltaTime);
    // The label's font size for a screen height: 2.5 % of it, whole pixels.
    static int FontSize(int screenHeight);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t m_overlay = 0;
};

// The on-screen error console of a debug device: every error and exception
// written to the game's log becomes a line "[ERR] <text>" or "[EX] <text>"
// and shows the console; Copy puts what was logged (with its trace) on the
// clipboard, Dismiss hides the console until the next error. Created by the
// loader's start-up step once the SDK is ready; only the first one is used.
class DebugErrorConsole : public eng::Component {
public:
    ENG_COMPONENT(DebugErrorConsole)
    enum class Kind { Log, Warning, Error, Exception };
    // Lines kept; older ones go first.
    static constexpr std::size_t kMaxLines = 200;

    DebugErrorConsole() = default;
    DebugErrorConsole(const DebugErrorConsole& other) : Component(other) {}

    static DebugErrorConsole* Instance();
    // On a debug device, with no console in use yet, this one becomes it
    // and listens to the log; otherwise its object is destroyed.
    void Init(bool debugDevice);
    // One entry of the log; only errors and exceptions count. Any thread.
    void LogMessageReceived(std::string_view text, std::string_view stackTrace, Kind kind);
    void Copy();
    void Dismiss();

    bool visible() const;
    std::vector<std::string> lines() const;
    std::string infoToCopy() const;

    void Update() override;
    void OnDestroy() override;

private:
    void Draw();
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::string m_infoToCopy;
    bool m_visible = false;
    std::uint64_t m_logSubscription = 0;
    std::uint64_t m_window = 0;
};

}  // namespace Game::Debug
