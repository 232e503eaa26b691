#pragma once

#include "platform/screens/AdScreenPresenter.h"
#include "platform/screens/ConsentScreenPresenter.h"
#include "platform/screens/PurchaseDialog.h"
#include "platform/screens/SupportScreensPresenter.h"

#include <memory>

namespace eng {
class World;
}

namespace Platform {

class DesktopConsentSdk;
class DesktopSupportDesk;
class SimulatedAdNetwork;

// The window's screens of the desktop stand-ins, installed as their
// presenters for as long as this object lives: full-screen ads and the banner
// strip for the ad network, the consent form for the consent SDK, the FAQ and
// conversation screens for the support desk, the purchase dialog for the
// sandbox store (when one is given). Without it (headless, tests) the
// stand-ins keep their scripted behaviour. The world and the three stand-ins
// must outlive it; destroy it before them. Main thread only.
//
// In the window front end, after Application::AttachScreen and once the
// stand-ins exist:
//   auto screens = Platform::InstallDesktopScreens(eng::World::Main(), network, consent, desk);
class DesktopScreens {
public:
    DesktopScreens(eng::World& world, SimulatedAdNetwork& ads, DesktopConsentSdk& consent,
                   DesktopSupportDesk& support, Store::SandboxStore* store = nullptr);
    // Gives the stand-ins back their scripted behaviour and removes the screens.
    ~DesktopScreens();
    DesktopScreens(const DesktopScreens&) = delete;
    DesktopScreens& operator=(const DesktopScreens&) = delete;

    AdScreenPresenter& ads() { return m_adScreens; }
    ConsentScreenPresenter& consent() { return m_consentScreen; }
    SupportScreensPresenter& support() { return m_supportScreens; }
    // Null without a sandbox store.
    PurchaseDialogPresenter* purchases() { return m_purchaseDialog.get(); }

private:
    SimulatedAdNetwork& m_network;
    DesktopConsentSdk& m_consentSdk;
    DesktopSupportDesk& m_desk;
    AdScreenPresenter m_adScreens;
    ConsentScreenPresenter m_consentScreen;
    SupportScreensPresenter m_supportScreens;
    std::unique_ptr<PurchaseDialogPresenter> m_purchaseDialog;
};

std::unique_ptr<DesktopScreens> InstallDesktopScreens(eng::World& world, SimulatedAdNetwork& ads,
                                                      DesktopConsentSdk& consent, DesktopSupportDesk& support,
                                                      Store::SandboxStore* store = nullptr);

}  // namespace Platform
