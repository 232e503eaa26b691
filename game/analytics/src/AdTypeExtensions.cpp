#include "game/analytics/AdTypeExtensions.h"

namespace Services::Analytics::Models {

std::string AdTypeExtensions::AsStatValue(AdType type)
{
    switch (type) {
        case AdType::Banner:
            return "banner";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::Rewarded:
            return "rewarded";
        case AdType::MRec:
            return "mrec";
    }
    return {};
}

std::string AdTypeExtensions::Name(AdType type)
{
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Rewarded:
            return "Rewarded";
        case AdType::MRec:
            return "MRec";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Services::Analytics::Models
