/*
 * Formats a mediation error as text, for example "[ErrorInfo code: 204, message: No fill]".
 */
#include "game/analytics/MediationErrorInfo.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Models {

std::string MediationErrorInfo::ToString() const
{
    return eng::Str("[ErrorInfo code: ", code, ", message: ", message, "]");
}

}  // namespace Services::Analytics::Models
