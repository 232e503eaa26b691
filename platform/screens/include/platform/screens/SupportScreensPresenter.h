#pragma once

#include "platform/screens/SupportScreen.h"

#include "eng/core/Object.h"

#include <nlohmann/json.hpp>

namespace eng {
class World;
}

namespace Platform {

class DesktopSupportDesk;

// Shows the desktop support desk's FAQ and conversation screens in the window
// (SupportScreen), each made on first use, kept across scene loads and
// switched off when closed; opening one hides the other. Its Show fits
// DesktopSupportDesk::SetScreenPresenter. The world and the desk must outlive
// the presenter. Main thread only.
class SupportScreensPresenter {
public:
    // Over the game's screens, below the consent form and a full-screen ad.
    static constexpr int kSortingOrder = 2600;
    // Longest message the conversation field takes, in characters.
    static constexpr int kMessageCharacterLimit = 500;

    SupportScreensPresenter(eng::World& world, DesktopSupportDesk& desk);
    // Removes the screens at once.
    ~SupportScreensPresenter();
    SupportScreensPresenter(const SupportScreensPresenter&) = delete;
    SupportScreensPresenter& operator=(const SupportScreensPresenter&) = delete;

    void Show(SupportScreen::Screen screen, const nlohmann::json& options);
    // The screen while it is open, else null.
    SupportScreen* OpenScreen(SupportScreen::Screen screen) const;

private:
    SupportScreen& Get(SupportScreen::Screen screen);
    SupportScreen& BuildFaqs();
    SupportScreen& BuildConversation();

    eng::World& m_world;
    DesktopSupportDesk& m_desk;
    eng::Handle<SupportScreen> m_faqs;
    eng::Handle<SupportScreen> m_conversation;
};

}  // namespace Platform
