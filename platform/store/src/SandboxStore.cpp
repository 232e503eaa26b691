/*
 * Carries a purchase from the buy call to a granted transaction. Buy checks the request, takes its
 * answer from the script or the dialog and posts it to Answer, which reports the outcome or goes
 * on to Approve. Approve numbers the transaction, saves the ledger, and only then calls Deliver,
 * which removes the transaction once the handler accepts it. The unfinished list and the last
 * number are kept in step with the ledger file, which the constructor reads, so a handler
 * installed later also gets purchases left from an earlier run.
 */
#include "platform/store/SandboxStore.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Platform::Store {

namespace {

constexpr std::string_view kChannel = "store";
constexpr std::string_view kIdPrefix = "sandbox-";

}  // namespace

const char* PurchaseOutcomeName(PurchaseOutcome outcome)
{
    switch (outcome) {
        case PurchaseOutcome::Approved:
            return "approved";
        case PurchaseOutcome::Declined:
            return "declined";
        case PurchaseOutcome::Pending:
            return "pending";
        case PurchaseOutcome::Failed:
            return "failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

SandboxStore::SandboxStore(std::filesystem::path ledgerFile, Post post)
    : m_ledgerFile(std::move(ledgerFile)), m_post(std::move(post))
{
    if (!m_post) {
        m_post = [](std::function<void()> action) { eng::MainThreadQueue::Main().Post(std::move(action)); };
    }
    // Read here, before a handler can be set or a purchase made, so old transactions are known and
    // new numbers follow on from them.
    LoadLedger();
}

void SandboxStore::SetProducts(std::vector<Product> products)
{
    m_products = std::move(products);
}

const Product* SandboxStore::FindProduct(std::string_view productId) const
{
    // The result points into m_products and holds only until the next SetProducts.
    const auto it = std::find_if(m_products.begin(), m_products.end(),
                                 [&](const Product& product) { return product.productId == productId; });
    return it == m_products.end() ? nullptr : &*it;
}

void SandboxStore::SetDeliveryHandler(DeliveryHandler handler)
{
    m_handler = std::move(handler);
    // An empty handler just removes the old one; approved purchases then stay in the list.
    if (!m_handler) {
        return;
    }
    // Iterates over a copy because Deliver erases granted transactions from m_unfinished.
    const auto unfinished = m_unfinished;
    for (const Transaction& transaction : unfinished) {
        eng::LogInfo(kChannel, "Delivering " + transaction.transactionId + " (" + transaction.productId +
                                   "), approved but not yet granted");
        Deliver(transaction);
    }
}

// The checks run in a fixed order: unknown product, purchase already open, script, dialog, and
// last the refusal for having neither. A purchase refused by the first two leaves the script
// untouched, so its answer serves a later one.
void SandboxStore::Buy(std::string_view productId, BuyCallback done)
{
    const Product* product = FindProduct(productId);
    if (product == nullptr) {
        eng::LogError(kChannel, "Purchase of an unknown product refused: " + std::string(productId));
        Reply(done, PurchaseOutcome::Failed);
        return;
    }
    if (m_purchaseOpen) {
        eng::LogWarning(kChannel, "Purchase of " + product->productId + " refused: another purchase is open");
        Reply(done, PurchaseOutcome::Failed);
        return;
    }
    // Copied because the answer comes later, when SetProducts may have replaced the list that
    // product points into.
    const std::string id = product->productId;
    if (!m_script.empty()) {
        const ScriptedAnswer answer = m_script.front();
        m_script.pop_front();
        // Set now and not when the answer runs, so a second Buy before the queue is drained is
        // refused.
        m_purchaseOpen = true;
        PostHere(
            [this, id, answer, done = std::move(done)]() mutable { Answer(id, answer, std::move(done)); });
        return;
    }
    if (m_dialog == nullptr) {
        eng::LogWarning(kChannel, "Purchase of " + id + " declined: the store has no purchase dialog here");
        Reply(done, PurchaseOutcome::Declined);
        return;
    }
    m_purchaseOpen = true;
    m_dialog->Show(*product, [this, id, done = std::move(done)](bool buy) mutable {
        const ScriptedAnswer answer = buy ? ScriptedAnswer::Approve : ScriptedAnswer::Decline;
        PostHere(
            [this, id, answer, done = std::move(done)]() mutable { Answer(id, answer, std::move(done)); });
    });
}

void SandboxStore::Answer(const std::string& productId, std::optional<ScriptedAnswer> answer,
                          BuyCallback done)
{
    // Cleared before any callback runs, so done may start the next purchase. A pending purchase
    // does not block others either.
    m_purchaseOpen = false;
    switch (answer.value_or(ScriptedAnswer::Decline)) {
        case ScriptedAnswer::Approve:
            Approve(productId, done);
            return;
        case ScriptedAnswer::Decline:
            if (done) {
                done(PurchaseOutcome::Declined);
            }
            return;
        case ScriptedAnswer::Error:
            if (done) {
                done(PurchaseOutcome::Failed);
            }
            return;
        case ScriptedAnswer::PendingThenApprove:
        case ScriptedAnswer::PendingThenFail:
            // Stored before done hears Pending, and with its own copy of done, which is called a
            // second time at the settling. Pending purchases are not part of the ledger.
            m_pending.push_back({productId, *answer == ScriptedAnswer::PendingThenApprove, done});
            if (done) {
                done(PurchaseOutcome::Pending);
            }
            return;
    }
}

void SandboxStore::SettlePending()
{
    // Taken out first, so a purchase that becomes pending later waits for the next call.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (Pending& purchase : pending) {
        PostHere([this, purchase = std::move(purchase)] {
            if (purchase.approve) {
                Approve(purchase.productId, purchase.done);
            } else if (purchase.done) {
                purchase.done(PurchaseOutcome::Failed);
            }
        });
    }
}

// With the last number at 4 the purchase becomes sandbox-5. If the save fails, the number goes
// back to 4 and the next purchase gets sandbox-5 instead. The local copy stays valid when Deliver
// erases the list's entry.
void SandboxStore::Approve(const std::string& productId, const BuyCallback& done)
{
    const Transaction transaction{std::string(kIdPrefix) + std::to_string(m_lastTransaction + 1), productId};
    m_unfinished.push_back(transaction);
    ++m_lastTransaction;
    if (!SaveLedger()) {
        // Not kept: as if the payment had failed, so nothing is granted that
        // could be granted again.
        m_unfinished.pop_back();
        --m_lastTransaction;
        eng::LogError(kChannel,
                      "Purchase of " + productId + " failed: the store could not keep its transaction");
        if (done) {
            done(PurchaseOutcome::Failed);
        }
        return;
    }
    // The ledger already holds the transaction here, so a process that ends at this step delivers
    // it at its next start.
    Step("approved");
    Deliver(transaction);
    // Approved tells of the payment, not the grant: done hears it even when the handler has
    // refused or is not set.
    if (done) {
        done(PurchaseOutcome::Approved);
    }
}

void SandboxStore::Deliver(const Transaction& transaction)
{
    if (!m_handler) {
        eng::LogWarning(kChannel, transaction.transactionId + " waits: nobody grants purchases yet");
        return;
    }
    if (!m_handler(transaction)) {
        eng::LogWarning(kChannel, transaction.transactionId + " (" + transaction.productId +
                                      ") was not granted; it is delivered again at the next start");
        return;
    }
    // Searched for only after the handler has run, since the handler may itself have changed the
    // list.
    const auto it = std::find(m_unfinished.begin(), m_unfinished.end(), transaction);
    if (it == m_unfinished.end()) {
        return;
    }
    m_unfinished.erase(it);
    // If this write fails, the file still lists the transaction and a restart may deliver it
    // again, so a handler must also answer true for one it granted before.
    SaveLedger();
    Step("finished");
}

void SandboxStore::LoadLedger()
{
    if (m_ledgerFile.empty()) {
        return;
    }
    const auto text = eng::ReadFile(m_ledgerFile);
    // No readable file is the normal first start: numbering begins at 1 with nothing unfinished.
    if (!text) {
        return;
    }
    // With exceptions off, broken text gives a discarded value, which is not an object and so ends
    // in the error below.
    const auto ledger = nlohmann::json::parse(*text, nullptr, false);
    if (!ledger.is_object() || !ledger.contains("lastTransaction") ||
        !ledger["lastTransaction"].is_number_integer()) {
        eng::LogError(kChannel, "The store's ledger does not read; it starts empty");
        return;
    }
    m_lastTransaction = ledger["lastTransaction"].get<long long>();
    if (const auto list = ledger.find("unfinished"); list != ledger.end() && list->is_array()) {
        for (const auto& item : *list) {
            // A missing key yields null, which is not a string, so an incomplete entry is skipped
            // and the rest still load.
            if (item.is_object() && item.value("transactionId", nlohmann::json()).is_string() &&
                item.value("productId", nlohmann::json()).is_string()) {
                m_unfinished.push_back(
                    {item["transactionId"].get<std::string>(), item["productId"].get<std::string>()});
            }
        }
    }
}

bool SandboxStore::SaveLedger()
{
    // A store without a file counts as saved, or Approve would turn down every purchase.
    if (m_ledgerFile.empty()) {
        return true;
    }
    nlohmann::json ledger;
    // Kept apart from the list, so numbers are not used again after the list has emptied.
    ledger["lastTransaction"] = m_lastTransaction;
    ledger["unfinished"] = nlohmann::json::array();
    for (const Transaction& transaction : m_unfinished) {
        ledger["unfinished"].push_back(
            {{"transactionId", transaction.transactionId}, {"productId", transaction.productId}});
    }
    return eng::WriteFileAtomically(m_ledgerFile, ledger.dump());
}

void SandboxStore::Reply(const BuyCallback& done, PurchaseOutcome outcome)
{
    // Captures nothing of the store, so a refusal is still answered when the store has gone by
    // then.
    if (done) {
        m_post([done, outcome] { done(outcome); });
    }
}

void SandboxStore::PostHere(std::function<void()> action)
{
    // The weak pointer expires with m_alive when the store is destroyed; the action, which uses
    // the store, is then dropped and its done is not called.
    m_post([alive = std::weak_ptr<int>(m_alive), action = std::move(action)] {
        if (alive.lock()) {
            action();
        }
    });
}

void SandboxStore::Step(std::string_view step)
{
    if (onStep) {
        onStep(step);
    }
}

}  // namespace Platform::Store
