/*
 * Unwraps an optional waterfall, throwing std::runtime_error when it is empty.
 */
#include "game/analytics/MediationWaterfall.h"

#include <stdexcept>

namespace Services::Analytics::Models {

const MediationWaterfall& RequireWaterfall(const std::optional<MediationWaterfall>& waterfall)
{
    if (!waterfall) {
        throw std::runtime_error("The mediation record has no waterfall");
    }
    // Refers into the caller's optional, which must outlive the returned reference.
    return *waterfall;
}

}  // namespace Services::Analytics::Models
