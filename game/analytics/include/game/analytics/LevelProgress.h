#pragma once

#include <string>

namespace Services::Analytics::Models {

// How a level went, when a sender knows it: seconds played and moves made.
struct LevelProgress {
    float durationSec = 0.0f;
    int moveCount = 0;

    // The plain-record JSON the backend receives: {"durationSec":12.5,"moveCount":3}.
    std::string ToRecordJson() const;
};

}  // namespace Services::Analytics::Models
