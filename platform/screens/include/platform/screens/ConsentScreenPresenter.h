#pragma once

#include "platform/screens/ConsentScreen.h"

#include "eng/core/Object.h"

namespace eng {
class World;
}

namespace Platform {

// Shows the desktop consent SDK's form in the window (ConsentScreen), made
// on first use, kept across scene loads and switched off once answered. Its
// Show fits DesktopConsentSdk::SetFormPresenter. The world must outlive the
// presenter. Main thread only.
class ConsentScreenPresenter {
public:
    // Over the game's screens and the banner, below a full-screen ad.
    static constexpr int kSortingOrder = 2800;

    explicit ConsentScreenPresenter(eng::World& world);
    // Removes the form at once; a waiting answer is not given.
    ~ConsentScreenPresenter();
    ConsentScreenPresenter(const ConsentScreenPresenter&) = delete;
    ConsentScreenPresenter& operator=(const ConsentScreenPresenter&) = delete;

    void Show(ConsentScreen::Answer answer);
    // The form while it waits for the player, else null.
    ConsentScreen* AskingForm() const;

private:
    ConsentScreen& Form();

    eng::World& m_world;
    eng::Handle<ConsentScreen> m_form;
};

}  // namespace Platform
