#pragma once

#include "platform/store/SandboxStore.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>

namespace eng {
class Button;
class Text;
class World;
}  // namespace eng

namespace Platform {

// The sandbox store's purchase dialog on its canvas: the product, its price
// and a note that no money is taken; "Buy" or "Cancel" (Escape cancels).
// The answer is given once and the dialog switches off. Main thread only.
class PurchaseDialogScreen : public eng::Component {
public:
    ENG_COMPONENT(PurchaseDialogScreen)

    using Answer = std::function<void(bool buy)>;

    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Button> cancelButton;
    eng::Handle<eng::Text> productText;
    eng::Handle<eng::Text> priceText;

    PurchaseDialogScreen() = default;
    // A copy waits for nothing.
    PurchaseDialogScreen(const PurchaseDialogScreen& other);

    void Ask(const Store::Product& product, Answer answer);
    bool IsAsking() const { return static_cast<bool>(m_answer); }
    void Choose(bool buy);

    void Awake() override;
    void OnDestroy() override;

private:
    Answer m_answer;
    std::uint64_t m_buySubscription = 0;
    std::uint64_t m_cancelSubscription = 0;
};

// Shows the sandbox store's dialog in the window, made on first use and kept
// across scene loads; while it lives the store asks it (SetDialog) instead
// of declining. The world and the store must outlive it. A dialog still
// asking when the presenter goes answers "cancel", so the purchase ends.
class PurchaseDialogPresenter final : public Store::IPurchaseDialog {
public:
    // Over the game's screens, below the consent form and a full-screen ad.
    static constexpr int kSortingOrder = 2700;

    PurchaseDialogPresenter(eng::World& world, Store::SandboxStore& store);
    ~PurchaseDialogPresenter() override;
    PurchaseDialogPresenter(const PurchaseDialogPresenter&) = delete;
    PurchaseDialogPresenter& operator=(const PurchaseDialogPresenter&) = delete;

    void Show(const Store::Product& product, std::function<void(bool buy)> answer) override;
    // The dialog while it asks, else null.
    PurchaseDialogScreen* AskingDialog() const;

private:
    PurchaseDialogScreen& Dialog();

    eng::World& m_world;
    Store::SandboxStore& m_store;
    eng::Handle<PurchaseDialogScreen> m_dialog;
};

}  // namespace Platform
