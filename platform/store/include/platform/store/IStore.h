#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Store {

// A product the store sells: its id, the title and the price text its
// purchase dialog shows.
struct Product {
    std::string productId;
    std::string title;
    std::string priceText;
};

// An approved purchase: the store's id for it and the product bought.
struct Transaction {
    std::string transactionId;
    std::string productId;

    bool operator==(const Transaction&) const = default;
};

enum class PurchaseOutcome {
    Approved,  // paid; the delivery handler has had the transaction
    Declined,  // the player cancelled
    Pending,   // waiting for the payment; Approved or Failed follows later
    Failed,    // an error: unknown product, a purchase already open, the payment refused
};

const char* PurchaseOutcomeName(PurchaseOutcome outcome);

// The store the game buys through. Nothing is granted by the store itself:
// every approved purchase goes to the delivery handler, which grants it and
// says so; until it has, the store keeps the transaction and hands it over
// again (at the next SetDeliveryHandler, that is at the next start). Main
// thread only; answers come through the main-thread queue.
class IStore {
public:
    // True when the handler has granted the purchase (now, or at an earlier
    // delivery of the same transaction): the store then finishes it.
    using DeliveryHandler = std::function<bool(const Transaction&)>;
    using BuyCallback = std::function<void(PurchaseOutcome)>;

    virtual ~IStore() = default;

    virtual void SetProducts(std::vector<Product> products) = 0;
    // The product, or null when the store does not sell it.
    virtual const Product* FindProduct(std::string_view productId) const = 0;
    // Installs the handler and hands it every approved purchase not finished
    // yet, from this run or an earlier one.
    virtual void SetDeliveryHandler(DeliveryHandler handler) = 0;
    // Starts a purchase; done is called once with the outcome (and first
    // with Pending for a purchase that waits). An approved purchase reaches
    // the delivery handler before done hears Approved.
    virtual void Buy(std::string_view productId, BuyCallback done) = 0;
    // True for a store that takes no real money.
    virtual bool IsSandbox() const = 0;
};

}  // namespace Platform::Store
