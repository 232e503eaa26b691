#pragma once

#include <cstdint>

namespace Game::Analytics {

// One advertisement impression of the impression log.
struct Impression {
    enum class Type : std::int32_t { Interstitial = 0, Rewarded = 1 };

    Type type = Type::Interstitial;
    // Unix time in seconds.
    std::int32_t timestamp = 0;
    // Revenue in US dollars.
    float cpm = 0.0f;
};

}  // namespace Game::Analytics
