#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace Services::Analytics {

// One cost-per-action milestone of the remote configuration's "cpaEvents".
struct CpaEvent {
    // Entries of the configuration beyond this are ignored (with a warning).
    static constexpr std::size_t kMaxEntries = 100;

    // "level_count", "ad_int_count", "ad_rwd_count", "level_completed",
    // "ad_int_impression" or "ad_rwd_impression"; compared exactly.
    std::string type;
    // The threshold of the count types.
    int value = 0;
    // The attribution SDK's event token.
    std::string eventKey;

    // The entries of a "cpaEvents" array, in order. A member missing or of
    // the wrong kind reads as its default (the tracker factory then rejects
    // the entry); an element that is not an object gives an entry of
    // defaults. Anything but an array gives none, with a warning.
    static std::vector<CpaEvent> ParseList(const nlohmann::json& cpaEvents);
};

}  // namespace Services::Analytics
