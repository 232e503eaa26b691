#pragma once

#include "game/core/LocalizedText.h"

#include "eng/core/Object.h"
#include "eng/net/WebRequest.h"
#include "eng/net/WebResponse.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <functional>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
}

namespace Core::Network {

// Checks once, from its first frame, that the network answers. While a probe
// fails and the configuration's noInternetBlockerEnabled is on, a blocking
// screen covers the game and input is paused; probes repeat with a pause of
// 1 s, doubling up to 8 s (real time). The first success hides the screen,
// resumes input if this checker paused it and ends the check. With the
// blocker switched off one probe is sent and its answer, whatever it is,
// ends the check without blocking anything. The probe is asynchronous
// (eng::WebClient); its answer arrives on the main thread. A checker switched
// off or destroyed while it blocks hides its screen and resumes the input it
// paused; switched on again before a probe succeeded, it checks again.
// Main thread only.
class InternetChecker : public eng::Component {
public:
    ENG_COMPONENT(InternetChecker)

    // The stored setting holding the probe address, and its default.
    static constexpr std::string_view kProbeUrlKey = "InternetCheckerUrl";
    static constexpr std::string_view kDefaultProbeUrl = "https://www.example.com/";
    // The texts of the screen this checker makes itself.
    static constexpr std::string_view kHeaderKey = "no_internet_label_header";
    static constexpr std::string_view kMessageKey = "no_internet_label_text";
    static constexpr float kFirstRetrySeconds = 1.0f;
    static constexpr float kMaxRetrySeconds = 8.0f;

    // How a probe is sent; done must run later, on the main thread.
    using Sender =
        std::function<void(eng::WebRequest request, std::function<void(const eng::WebResponse&)> done)>;
    // An empty sender goes back to eng::WebClient::Main() (tests replace it).
    static void SetSender(Sender sender);

    InternetChecker() = default;
    InternetChecker(const InternetChecker& other);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static std::string ProbeUrl();
    bool IsBlocking() const { return m_blocking; }
    int ProbesSent() const { return m_probesSent; }
    bool IsDone() const { return m_done; }

    // The blocking screen; when unset, a plain full-screen one is made under
    // this object the first time it is needed. Its texts follow the current
    // language and are refreshed at every failed probe; until the game's
    // texts are loaded it shows them in English.
    eng::Handle<eng::SceneObject> layout;

private:
    eng::Routine CheckRoutine();
    void SendProbe();
    void Block();
    void Unblock();
    eng::SceneObject& BlockingScreen();
    void RefreshTexts();

    bool m_waiting = false;
    bool m_succeeded = false;
    bool m_blocking = false;
    bool m_pausedInput = false;
    bool m_done = false;
    // The check ran and was cut short by a switch-off; it starts again when switched on.
    bool m_interrupted = false;
    int m_probesSent = 0;
    // The labels of the screen made by BlockingScreen; empty for an authored one.
    eng::Handle<Core::I18n::LocalizedText> m_header;
    eng::Handle<Core::I18n::LocalizedText> m_message;
};

}  // namespace Core::Network
