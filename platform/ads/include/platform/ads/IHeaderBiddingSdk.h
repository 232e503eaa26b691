#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A bid request of the header-bidding partner for one of its slots.
struct BidRequest {
    enum class Kind { Banner, VideoInterstitial, StaticInterstitial, Rewarded };
    std::string slotId;
    Kind kind = Kind::Banner;
    // Pixels; 0 for a static interstitial.
    int width = 0;
    int height = 0;
};

struct BidResponse {
    std::string pricePoint;
    // What the mediation SDK takes as the unit's extra parameter.
    std::string payload;
};

struct BidError {
    int code = 0;
    std::string message;
};

// The header-bidding partner SDK that bids before the mediation SDK loads an
// ad. Main thread only; answers arrive later on the main thread.
class IHeaderBiddingSdk {
public:
    virtual ~IHeaderBiddingSdk() = default;

    // The app's key is a secret: never logged.
    virtual void Initialize(std::string_view appKey) = 0;
    virtual void EnableLogging(bool enabled) = 0;
    virtual void EnableTesting(bool enabled) = 0;
    virtual void SetMediationNetwork(std::string_view network) = 0;
    // The rich-media ad versions the app supports, and whether the custom policy applies.
    virtual void SetRichMediaVersions(std::vector<std::string> versions, bool customPolicy) = 0;
    // Calls exactly one of the two callbacks later. A request the SDK refuses
    // throws std::exception and calls neither.
    virtual void RequestBid(const BidRequest& request, std::function<void(const BidResponse&)> onSuccess,
                            std::function<void(const BidError&)> onFailure) = 0;
};

}  // namespace Platform
