/*
 * Connects the simulated ad network, the consent SDK and the support desk to the presenters that
 * draw their screens, for as long as one object lives. The services call back through pointers to
 * this object's members, so they must outlive it and the destructor must unhook them.
 */
#include "platform/screens/DesktopScreens.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/consent/DesktopConsentSdk.h"
#include "platform/support/DesktopSupportDesk.h"

#include <utility>

namespace Platform {

DesktopScreens::DesktopScreens(eng::World& world, SimulatedAdNetwork& ads, DesktopConsentSdk& consent,
                               DesktopSupportDesk& support, Store::SandboxStore* store)
    : m_network(ads),
      m_consentSdk(consent),
      m_desk(support),
      m_adScreens(world),
      m_consentScreen(world),
      m_supportScreens(world, support),
      m_purchaseDialog(store != nullptr ? std::make_unique<PurchaseDialogPresenter>(world, *store) : nullptr)
{
    m_network.SetPresenter(&m_adScreens);
    m_consentSdk.SetFormPresenter(
        [form = &m_consentScreen](std::function<void(bool)> answer) { form->Show(std::move(answer)); });
    m_desk.SetScreenPresenter(
        [screens = &m_supportScreens](DesktopSupportDesk::Screen screen, const nlohmann::json& options) {
            screens->Show(screen, options);
        });
}

DesktopScreens::~DesktopScreens()
{
    // A presenter that someone else has set since stays in place.
    if (m_network.Presenter() == &m_adScreens) {
        m_network.SetPresenter(nullptr);
    }
    // The destructor body runs before the members are destroyed, so the lambdas go while their
    // presenters still exist.
    m_consentSdk.SetFormPresenter({});
    m_desk.SetScreenPresenter({});
}

std::unique_ptr<DesktopScreens> InstallDesktopScreens(eng::World& world, SimulatedAdNetwork& ads,
                                                      DesktopConsentSdk& consent, DesktopSupportDesk& support,
                                                      Store::SandboxStore* store)
{
    // The caller must keep the result: dropping it unhooks the screens at once.
    return std::make_unique<DesktopScreens>(world, ads, consent, support, store);
}

}  // namespace Platform
