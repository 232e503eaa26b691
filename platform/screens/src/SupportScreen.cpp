/*
 * Runs one support screen, either the help page or the message form, which differ only in the
 * widgets they are given. Open stores the options and shows the screen, and the buttons lead to
 * Close, WriteToUs and Send, which do nothing unless it is open. Kind, desk and button handles
 * must be set before it wakes.
 */
#include "platform/screens/SupportScreen.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"
#include "eng/ui/InputField.h"
#include "eng/ui/Text.h"

#include <string>

namespace Platform {

SupportScreen::SupportScreen(const SupportScreen& other)
    : Component(other),
      kind(other.kind),
      desk(other.desk),
      closeButton(other.closeButton),
      writeButton(other.writeButton),
      messageField(other.messageField),
      sendButton(other.sendButton),
      statusText(other.statusText)
{
}

void SupportScreen::Awake()
{
    eng::Handle<SupportScreen> self = this;
    auto wire = [self](eng::Button* button, void (SupportScreen::*action)()) -> eng::Subscription {
        // A kind without this button gets an empty subscription: the help page has no Send and the
        // form no WriteToUs.
        if (button == nullptr) {
            return {};
        }
        return button->onClick().Connect([self, action] {
            if (SupportScreen* screen = self.Get()) {
                (screen->*action)();
            }
        });
    };
    m_subscriptions[0] = wire(closeButton.Get(), &SupportScreen::Close);
    m_subscriptions[1] = wire(writeButton.Get(), &SupportScreen::WriteToUs);
    m_subscriptions[2] = wire(sendButton.Get(), &SupportScreen::Send);
}

void SupportScreen::OnDestroy()
{
    for (eng::Subscription& subscription : m_subscriptions) {
        subscription.Reset();
    }
}

void SupportScreen::Open(const nlohmann::json& options)
{
    m_options = options;
    m_open = true;
    // A status from an earlier visit is cleared.
    SetStatus(statusText.Get(), "");
    gameObject().SetActive(true);
}

void SupportScreen::Hide()
{
    m_open = false;
    gameObject().SetActive(false);
}

void SupportScreen::Close()
{
    if (!m_open) {
        return;
    }
    // The screen is already closed when the desk hears of it, so a reaction that reopens it is not
    // undone.
    Hide();
    if (desk != nullptr) {
        desk->NotifyScreenClosed(kind);
    }
}

void SupportScreen::WriteToUs()
{
    if (m_open && desk != nullptr) {
        // The desk records the opening and has the presenter show the conversation.
        const nlohmann::json options = m_options;
        // The copy keeps the options unchanged even if this screen is reopened during the call.
        desk->ShowConversation(options);
    }
}

void SupportScreen::Send()
{
    eng::InputField* field = messageField.Get();
    if (!m_open || field == nullptr || desk == nullptr) {
        return;
    }
    // A message of spaces, tabs or line breaks alone counts as empty.
    if (field->text().find_first_not_of(" \t\r\n") == std::string::npos) {
        SetStatus(statusText.Get(), "Write a message first.");
    } else if (desk->SendMessage(field->text())) {
        field->SetText("");
        SetStatus(statusText.Get(), "Thank you. Your message is saved on this computer.");
    } else {
        // The field keeps its text, so the player can try again.
        SetStatus(statusText.Get(), "The message could not be saved.");
    }
}

void SupportScreen::SetStatus(eng::Text* status, const char* text)
{
    if (status != nullptr) {
        status->text = text;
    }
}

}  // namespace Platform
