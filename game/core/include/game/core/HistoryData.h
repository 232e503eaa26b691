#pragma once

#include "game/core/DateTime.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Game::Data {

// The purchases of one product: its id and one UTC date per purchase.
struct HistoryData {
    std::string InnappID;
    std::vector<Core::DateTime> PurchaseDates;

    // Written into the JSON as "Count"; ignored when read back.
    std::size_t Count() const { return PurchaseDates.size(); }
};

}  // namespace Game::Data
