#pragma once

#include "platform/support/DesktopSupportDesk.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace eng {
class Button;
class InputField;
class Text;
}  // namespace eng

namespace Platform {

// One screen of the desktop support desk on its canvas: the FAQ list (with
// "Write to us", which opens the conversation through the desk) or the
// conversation (a text field and "Send", which keeps the message in the
// desk's log). "Close" switches the screen off and tells the desk. The desk
// must outlive the screen. Main thread only.
class SupportScreen : public eng::Component {
public:
    ENG_COMPONENT(SupportScreen)

    using Screen = DesktopSupportDesk::Screen;

    Screen kind = Screen::Faqs;
    DesktopSupportDesk* desk = nullptr;
    eng::Handle<eng::Button> closeButton;
    // FAQ only.
    eng::Handle<eng::Button> writeButton;
    // Conversation only.
    eng::Handle<eng::InputField> messageField;
    eng::Handle<eng::Button> sendButton;
    eng::Handle<eng::Text> statusText;

    SupportScreen() = default;
    SupportScreen(const SupportScreen& other);

    // Switches the screen on with the game's options (kept for "Write to us").
    void Open(const nlohmann::json& options);
    bool IsOpen() const { return m_open; }
    void Close();
    // Switches the screen off without telling the desk (another one replaces it).
    void Hide();
    void WriteToUs();
    // Hands the field's text to the desk; the field empties once it is kept.
    void Send();

    void Awake() override;
    void OnDestroy() override;

private:
    static void SetStatus(eng::Text* status, const char* text);

    nlohmann::json m_options;
    bool m_open = false;
    eng::Subscription m_subscriptions[3];
};

}  // namespace Platform
