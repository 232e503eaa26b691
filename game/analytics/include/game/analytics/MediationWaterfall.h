#pragma once

#include <cstdint>
#include <optional>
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

// The waterfall of a mediation record; throws std::runtime_error ("The
// mediation record has no waterfall") when it has none, which the event's
// handler reports instead of the event.
const MediationWaterfall& RequireWaterfall(const std::optional<MediationWaterfall>& waterfall);

}  // namespace Services::Analytics::Models
