#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Services::Analytics::Models {

// The ad-mediation SDK's record of one waterfall run: which networks were asked.
struct MediationWaterfall {
    std::string name;
    std::string testName;
    std::int64_t latencyMillis = 0;
    // One entry (the network's name) per network response.
    std::vector<std::string> networkResponses;
};

}  // namespace Services::Analytics::Models
