#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// The outcome of one WebRequest.
struct WebResponse {
    // HTTP status code; 0 when no answer arrived.
    long code = 0;
    // Empty whenever error is set (a partial body is never delivered).
    std::string body;
    // Response headers in the order received, names as the server spelled them.
    std::vector<std::pair<std::string, std::string>> headers;
    // Empty when the transfer itself worked (whatever the status code);
    // otherwise a readable reason: "response too large", a timeout, a refused
    // connection, an unsupported method or scheme, "cancelled".
    std::string error;
    bool timedOut = false;

    // No transport error and a 2xx status.
    bool Succeeded() const;
    // The first header with this name (compared without case), or null.
    const std::string* FindHeader(std::string_view name) const;
};

}  // namespace eng
