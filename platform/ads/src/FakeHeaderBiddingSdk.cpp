/*
 * Answers bid requests from scripts queued per slot, so calling code can run without a bidding
 * service. RequestBid records the request, takes the slot's next scripted answer and posts the
 * matching callback to the queue, so a caller hears of a bid or a failure when the queue is
 * drained. A shared flag, cleared on destruction, ties those posted callbacks to the object's
 * lifetime.
 */
#include "platform/ads/FakeHeaderBiddingSdk.h"

#include "eng/core/MainThreadQueue.h"

#include <stdexcept>

namespace Platform {

FakeHeaderBiddingSdk::FakeHeaderBiddingSdk(eng::MainThreadQueue& queue) : m_queue(queue) {}

FakeHeaderBiddingSdk::~FakeHeaderBiddingSdk()
{
    *m_alive = false;
}

void FakeHeaderBiddingSdk::Initialize(std::string_view)
{
    m_initialized = true;
}

void FakeHeaderBiddingSdk::SetRichMediaVersions(std::vector<std::string> versions, bool customPolicy)
{
    m_versions = std::move(versions);
    m_customPolicy = customPolicy;
}

void FakeHeaderBiddingSdk::RequestBid(const BidRequest& request,
                                      std::function<void(const BidResponse&)> onSuccess,
                                      std::function<void(const BidError&)> onFailure)
{
    m_requests.push_back(request);
    Answer answer{Answer::Kind::Failure, {}, 0, "no bid"};
    auto& script = m_scripts[request.slotId];
    if (!script.empty()) {
        answer = script.front();
        script.pop_front();
    }
    // A scripted throw happens inside the call itself: the request is already recorded and the
    // script entry used up, but neither callback is posted.
    if (answer.kind == Answer::Kind::Throws) {
        throw std::runtime_error("bid request refused");
    }
    std::weak_ptr<bool> alive = m_alive;
    if (answer.kind == Answer::Kind::Bid) {
        BidResponse response{answer.pricePoint, "bid:" + request.slotId + ":" + answer.pricePoint};
        m_queue.Post([alive, onSuccess = std::move(onSuccess), response] {
            if (auto a = alive.lock(); a && *a) {
                onSuccess(response);
            }
        });
        return;
    }
    BidError error{answer.code, answer.message};
    m_queue.Post([alive, onFailure = std::move(onFailure), error] {
        if (auto a = alive.lock(); a && *a) {
            onFailure(error);
        }
    });
}

}  // namespace Platform
