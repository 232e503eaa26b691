#pragma once

#include "platform/ads/IHeaderBiddingSdk.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class MainThreadQueue;
}

namespace Platform {

// A header-bidding partner for tests: answers each slot's requests from a
// script (a bid with a price point, a failure, or a refused request that
// throws); a slot without a script fails with code 0, "no bid". Records every
// request. Answers are posted to the main-thread queue.
class FakeHeaderBiddingSdk final : public IHeaderBiddingSdk {
public:
    struct Answer {
        enum class Kind { Bid, Failure, Throws };
        Kind kind = Kind::Bid;
        std::string pricePoint = "p1";
        int code = 0;
        std::string message;
    };

    explicit FakeHeaderBiddingSdk(eng::MainThreadQueue& queue);
    ~FakeHeaderBiddingSdk() override;
    FakeHeaderBiddingSdk(const FakeHeaderBiddingSdk&) = delete;
    FakeHeaderBiddingSdk& operator=(const FakeHeaderBiddingSdk&) = delete;

    void Script(const std::string& slotId, Answer answer) { m_scripts[slotId].push_back(std::move(answer)); }
    const std::vector<BidRequest>& Requests() const { return m_requests; }
    bool Initialized() const { return m_initialized; }
    bool Testing() const { return m_testing; }

    void Initialize(std::string_view appKey) override;
    void EnableLogging(bool enabled) override { m_logging = enabled; }
    void EnableTesting(bool enabled) override { m_testing = enabled; }
    void SetMediationNetwork(std::string_view network) override { m_network = std::string(network); }
    void SetRichMediaVersions(std::vector<std::string> versions, bool customPolicy) override;
    void RequestBid(const BidRequest& request, std::function<void(const BidResponse&)> onSuccess,
                    std::function<void(const BidError&)> onFailure) override;

private:
    eng::MainThreadQueue& m_queue;
    std::map<std::string, std::deque<Answer>> m_scripts;
    std::vector<BidRequest> m_requests;
    std::vector<std::string> m_versions;
    std::string m_network;
    bool m_initialized = false;
    bool m_logging = false;
    bool m_testing = false;
    bool m_customPolicy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Platform
