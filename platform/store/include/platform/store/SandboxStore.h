#pragma once

#include "platform/store/IStore.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Store {

// The store's own purchase dialog (drawn by the window build): it shows the
// product and its price and answers once, buy or cancel.
class IPurchaseDialog {
public:
    virtual ~IPurchaseDialog() = default;
    virtual void Show(const Product& product, std::function<void(bool buy)> answer) = 0;
};

// How a scripted purchase is answered, in place of the dialog.
enum class ScriptedAnswer {
    Approve,
    Decline,
    Error,
    // Pending until SettlePending: then approved or failed.
    PendingThenApprove,
    PendingThenFail,
};

// The desktop store: a sandbox that takes no money, as the stores' test
// modes do. A purchase opens its dialog (or takes the next scripted
// answer; with neither it is declined, with a log line). An approved
// purchase gets the next transaction id ("sandbox-1", "sandbox-2", ...) and
// is written to the ledger file before anyone hears of it; it leaves the
// ledger only once the delivery handler has granted it. The ledger is
// replaced atomically, so a kill at any moment leaves the old or the new one.
// Answers are posted (post, by default the main-thread queue).
class SandboxStore final : public IStore {
public:
    using Post = std::function<void(std::function<void()>)>;

    // ledgerFile empty: the ledger lives in memory only.
    explicit SandboxStore(std::filesystem::path ledgerFile = {}, Post post = {});

    void SetProducts(std::vector<Product> products) override;
    const Product* FindProduct(std::string_view productId) const override;
    void SetDeliveryHandler(DeliveryHandler handler) override;
    void Buy(std::string_view productId, BuyCallback done) override;
    bool IsSandbox() const override { return true; }

    // The window's dialog while it lives; null: none.
    void SetDialog(IPurchaseDialog* dialog) { m_dialog = dialog; }
    // Queues the answer of a later purchase; scripted answers come first.
    void Script(ScriptedAnswer answer) { m_script.push_back(answer); }
    // Ends the purchases left pending, each as its script said.
    void SettlePending();

    // Approved transactions not finished yet.
    const std::vector<Transaction>& Unfinished() const { return m_unfinished; }
    // Called after each step that changes the ledger ("approved", "finished"):
    // where a test may end the process.
    std::function<void(std::string_view step)> onStep;

private:
    struct Pending {
        std::string productId;
        bool approve = false;
        BuyCallback done;
    };

    void Answer(const std::string& productId, std::optional<ScriptedAnswer> answer, BuyCallback done);
    void Approve(const std::string& productId, const BuyCallback& done);
    // Hands the transaction to the handler; finishes it when granted.
    void Deliver(const Transaction& transaction);
    void LoadLedger();
    bool SaveLedger();
    void Reply(const BuyCallback& done, PurchaseOutcome outcome);
    void Step(std::string_view step);
    // Posts an action that runs only while this store lives.
    void PostHere(std::function<void()> action);

    std::filesystem::path m_ledgerFile;
    Post m_post;
    std::vector<Product> m_products;
    DeliveryHandler m_handler;
    IPurchaseDialog* m_dialog = nullptr;
    std::deque<ScriptedAnswer> m_script;
    std::vector<Pending> m_pending;
    std::vector<Transaction> m_unfinished;
    long long m_lastTransaction = 0;
    bool m_purchaseOpen = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace Platform::Store
