#pragma once

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineSlot.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <string>

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Merge {

// The short number a currency counter shows: "950", "1.2K", "15K".
std::string CurrencyCounterText(double amount);

// The count of a currency counter from the amount shown to the balance:
// sixteen equal steps 0.05 s of game time apart, each with the counting
// tick, then the exact balance 0.05 s later. A new count stops the running
// one and starts again from the amount stored before it (the stored amount
// changes only when a count ends).
class CurrencyCountUp {
public:
    static constexpr int kSteps = 16;
    static constexpr float kStepSeconds = 0.05f;
};

// The coin counter of a HUD: shows the coins at once whenever they change,
// and counts up to them on AnimateCurrency (when flown coins arrive).
class SoftCurrencyCounterUI : public eng::Component {
public:
    ENG_COMPONENT(SoftCurrencyCounterUI)

    // Listens to the profile's coin changes and shows the coins.
    void ControllerInit();
    void ControllerDestroy();
    void UpdateUI();
    void AnimateCurrency();
    void OnDestroy() override { ControllerDestroy(); }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> softCurrencyText;
    double currentCurrencyAmount = 0.0;

private:
    eng::Routine CurrencyUpdater(double from, double to);
    void Show(double amount);

    // A copy (Instantiate) listens on its own: the id is not copied.
    struct Subscription {
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) = delete;
        std::uint64_t id = 0;
    };

    eng::RoutineSlot m_count;
    Subscription m_subscription;
};

// The gem counter of a HUD or a shop: shows the gems whenever they change;
// its button opens the gem shop (the currency shop when the newer shops are
// on, else the hard-currency shop's gem packs from hardShopShowFromLevel on,
// which is also when its "+" shows).
class HardCurrencyCounterUI : public eng::Component {
public:
    ENG_COMPONENT(HardCurrencyCounterUI)

    void ControllerInit();
    void ControllerDestroy();
    void UpdateUI();
    void OpenHardShop();
    void OnDestroy() override { ControllerDestroy(); }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> hardCurrencyText;
    eng::Handle<eng::Button> addButton;
    eng::Handle<eng::SceneObject> plusIcon;

private:
    struct Subscription {
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) = delete;
        std::uint64_t id = 0;
        std::uint64_t click = 0;
    };
    Subscription m_subscription;
};

// A currency amount on a shop screen: it changes only through
// UpdateCurrency, which counts from the amount shown to the balance.
class CurrencyField : public eng::Component {
public:
    ENG_COMPONENT(CurrencyField)
    enum class CurrencyTypes : unsigned { CURRENCY_SOFT = 0, CURRENCY_HARD = 1 };

    void ControllerInit();
    void UpdateCurrency();
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> currencyText;
    CurrencyTypes currencyType = CurrencyTypes::CURRENCY_SOFT;
    double fieldCurrencyAmount = 0.0;

private:
    double Balance() const;
    eng::Routine CurrencyUndater(double from, double to);
    void Show(double amount);

    eng::RoutineSlot m_count;
};

}  // namespace Game::Merge
