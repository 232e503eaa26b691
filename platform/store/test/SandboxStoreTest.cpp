// The sandbox store: answers of its dialog and script, transaction ids, and
// the ledger that keeps approved purchases until they are granted.
#include "platform/store/SandboxStore.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Platform::Store::IPurchaseDialog;
using Platform::Store::Product;
using Platform::Store::PurchaseOutcome;
using Platform::Store::SandboxStore;
using Platform::Store::ScriptedAnswer;
using Platform::Store::Transaction;

// The main-thread queue of a test: what the store posts runs at Drain.
struct Queue {
    std::vector<std::function<void()>> actions;
    SandboxStore::Post Poster()
    {
        // Holds the queue's address, so the queue has to outlive the stores that post to it and
        // must not move.
        return [this](std::function<void()> action) { actions.push_back(std::move(action)); };
    }
    void Drain()
    {
        // Takes a whole batch out before running it, because an action may post another and
        // growing the vector would break the loop over it. Goes on until nothing new was posted.
        while (!actions.empty()) {
            auto now = std::move(actions);
            actions.clear();
            for (auto& action : now) {
                action();
            }
        }
    }
};

// Deliveries and outcomes go into one list, which lets a test check that the handler is called
// before the buyer hears approved.
struct Recorder {
    std::vector<std::string> events;
    // What the handler answers; false leaves the transaction in the ledger.
    bool grant = true;
    SandboxStore::DeliveryHandler Handler()
    {
        return [this](const Transaction& t) {
            events.push_back("deliver " + t.transactionId + " " + t.productId);
            return grant;
        };
    }
    SandboxStore::BuyCallback Done()
    {
        return [this](PurchaseOutcome outcome) {
            events.push_back(Platform::Store::PurchaseOutcomeName(outcome));
        };
    }
};

std::vector<Product> Products()
{
    return {{"GemPack1", "Handful of gems", "$0.99"}, {"NoAds", "No ads", "$2.99"}};
}

class SandboxStoreTest : public testing::Test {
protected:
    // The setting is global, so the destructor turns it back on for other tests.
    SandboxStoreTest() { eng::Log::SetStderrEnabled(false); }
    ~SandboxStoreTest() override { eng::Log::SetStderrEnabled(true); }
    pbtest::TempDir dir;
    Queue queue;
};

TEST_F(SandboxStoreTest, EachAnswerReachesTheBuyerAndOnlyApprovalsAreDelivered)
{
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        const char* product;
        bool settle;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"approved",
         {ScriptedAnswer::Approve},
         "GemPack1",
         false,
         {"deliver sandbox-1 GemPack1", "approved"}},
        {"declined", {ScriptedAnswer::Decline}, "GemPack1", false, {"declined"}},
        {"error", {ScriptedAnswer::Error}, "NoAds", false, {"failed"}},
        {"pending, not settled", {ScriptedAnswer::PendingThenApprove}, "NoAds", false, {"pending"}},
        {"pending then approved",
         {ScriptedAnswer::PendingThenApprove},
         "NoAds",
         true,
         {"pending", "deliver sandbox-1 NoAds", "approved"}},
        {"pending then failed", {ScriptedAnswer::PendingThenFail}, "NoAds", true, {"pending", "failed"}},
        {"unknown product", {ScriptedAnswer::Approve}, "GemPack9", false, {"failed"}},
        {"no dialog, no script", {}, "GemPack1", false, {"declined"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store without a ledger file for each case, so numbering starts at sandbox-1 every
        // time.
        SandboxStore store({}, queue.Poster());
        store.SetProducts(Products());
        Recorder recorder;
        store.SetDeliveryHandler(recorder.Handler());
        for (ScriptedAnswer answer : c.script) {
            store.Script(answer);
        }
        store.Buy(c.product, recorder.Done());
        // Holds for refusals too: an unknown product is also answered by a posted action and not
        // from inside Buy.
        EXPECT_TRUE(recorder.events.empty()) << "answers come through the queue";
        queue.Drain();
        // Settling only posts the final outcomes, so the queue has to be drained once more.
        if (c.settle) {
            store.SettlePending();
            queue.Drain();
        }
        EXPECT_EQ(recorder.events, c.expected);
        // Also true for the purchase left pending: it has no transaction until it is approved.
        EXPECT_TRUE(store.Unfinished().empty());
    }
}

TEST_F(SandboxStoreTest, TheDialogShowsTheProductAndASecondPurchaseWaitsForItsAnswer)
{
    struct Dialog : IPurchaseDialog {
        void Show(const Product& product, std::function<void(bool)> reply) override
        {
            shown.push_back(product.title + " " + product.priceText);
            // Kept so that the test can answer when it likes, with the purchase open until then.
            answer = std::move(reply);
        }
        std::vector<std::string> shown;
        std::function<void(bool)> answer;
    } dialog;
    SandboxStore store({}, queue.Poster());
    store.SetProducts(Products());
    store.SetDialog(&dialog);
    Recorder recorder;
    store.SetDeliveryHandler(recorder.Handler());

    store.Buy("NoAds", recorder.Done());
    store.Buy("GemPack1", recorder.Done());  // a second tap while the dialog is up
    queue.Drain();
    EXPECT_EQ(dialog.shown, std::vector<std::string>{"No ads $2.99"});
    // Only the second purchase has an outcome; it was refused outright and not kept for later, and
    // the dialog was shown once.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"failed"});

    dialog.answer(true);
    // The purchase stays open until its posted answer has run, so without this drain the next Buy
    // would be refused.
    queue.Drain();
    store.Buy("GemPack1", recorder.Done());
    dialog.answer(false);
    queue.Drain();
    // NoAds gets sandbox-1 because the refused purchase used up no number.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"failed", "deliver sandbox-1 NoAds", "approved", "declined"}));
}

// Three stores in turn open the same ledger file, standing for three starts of the game.
TEST_F(SandboxStoreTest, AnUngrantedPurchaseIsDeliveredAgainAtTheNextStartAndIdsGoOn)
{
    const auto ledger = dir / "store.json";
    {
        SandboxStore store(ledger, queue.Poster());
        store.SetProducts(Products());
        Recorder refusing;
        // The handler still records the delivery but refuses the grant, so the buyer hears
        // approved while the transaction stays unfinished.
        refusing.grant = false;
        store.SetDeliveryHandler(refusing.Handler());
        store.Script(ScriptedAnswer::Approve);
        store.Buy("GemPack1", refusing.Done());
        queue.Drain();
        EXPECT_EQ(refusing.events, (std::vector<std::string>{"deliver sandbox-1 GemPack1", "approved"}));
        ASSERT_EQ(store.Unfinished().size(), 1u);
    }
    {
        SandboxStore store(ledger, queue.Poster());
        store.SetProducts(Products());
        Recorder recorder;
        // Delivers sandbox-1 right inside this call, before the new purchase and without the
        // queue, which is why it comes first in the events.
        store.SetDeliveryHandler(recorder.Handler());
        store.Script(ScriptedAnswer::Approve);
        store.Buy("NoAds", recorder.Done());
        queue.Drain();
        // The new purchase is sandbox-2 because the last number was read from the file. The old
        // one brings no second approved, since its buyer's callback ended with the first store.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"deliver sandbox-1 GemPack1",
                                                             "deliver sandbox-2 NoAds", "approved"}));
        EXPECT_TRUE(store.Unfinished().empty());
    }
    SandboxStore again(ledger, queue.Poster());
    Recorder recorder;
    again.SetDeliveryHandler(recorder.Handler());
    // Both transactions were granted and removed from the file, so a third start has nothing to
    // deliver.
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(SandboxStoreTest, AnAnswerPostedForAStoreThatIsGoneIsDropped)
{
    // Declared outside the block so that it outlives the store and could record a late call.
    Recorder recorder;
    {
        SandboxStore store({}, queue.Poster());
        store.SetProducts(Products());
        store.SetDeliveryHandler(recorder.Handler());
        store.Script(ScriptedAnswer::Approve);
        store.Buy("GemPack1", recorder.Done());
    }
    // The approval is still in the queue here, but its store is gone: nothing is delivered and the
    // buyer hears no outcome at all.
    queue.Drain();
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
