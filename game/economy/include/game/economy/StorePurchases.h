#pragma once

#include "platform/store/IStore.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class SettingsStore;
}
namespace Game::Data {
class InnappHistoryData;
}

namespace Game::Offers {

// Grants what the store sells. Each product id is bound to one grant; a
// purchase is granted only once the store has approved it, from the store's
// delivery, and exactly once per transaction: the grant, the transaction's
// id and the purchase history entry reach the stored settings in one
// transaction, flushed durably, before the store is told to finish it. A
// transaction seen again (delivered again after a kill) is finished without
// a second grant. Main thread only.
class StorePurchases {
public:
    // Grants the product; true when done. A grant that returns false must
    // have changed nothing: the store keeps the purchase and delivers it
    // again at the next start.
    using Grant = std::function<bool()>;

    // The stored key of the granted transactions' ids (a JSON list).
    static constexpr std::string_view kGrantedKey = "StoreGrantedTransactions";

    StorePurchases(Platform::Store::IStore& store, eng::SettingsStore& settings,
                   Data::InnappHistoryData& history);
    ~StorePurchases();
    StorePurchases(const StorePurchases&) = delete;
    StorePurchases& operator=(const StorePurchases&) = delete;

    // False, with an error line, for an empty id or one already bound: the
    // first binding keeps the product.
    bool Bind(std::string_view productId, Grant grant);
    bool IsBound(std::string_view productId) const;
    // Takes the store's deliveries from now on, beginning with the purchases
    // approved but not granted in an earlier run. Call once the bindings
    // are made.
    void Start();

    // Opens the store's purchase; done hears the outcome (Approved once the
    // product is granted). A product without a grant is not offered to the
    // store at all (Failed).
    void Buy(std::string_view productId, Platform::Store::IStore::BuyCallback done);
    const Platform::Store::Product* FindProduct(std::string_view productId) const
    {
        return m_store.FindProduct(productId);
    }
    bool IsGranted(std::string_view transactionId) const;

    // The purchases of the running game, set while one lives (null otherwise).
    static StorePurchases* Current();

    // Called inside a grant's transaction ("granting", before it is
    // committed) and after it ("granted"): where a test may end the process.
    std::function<void(std::string_view step)> onStep;

private:
    bool Deliver(const Platform::Store::Transaction& transaction);
    void Step(std::string_view step);

    Platform::Store::IStore& m_store;
    eng::SettingsStore& m_settings;
    Data::InnappHistoryData& m_history;
    std::map<std::string, Grant, std::less<>> m_grants;
    std::vector<std::string> m_granted;
    bool m_started = false;
    bool m_recordUnreadable = false;
};

}  // namespace Game::Offers
