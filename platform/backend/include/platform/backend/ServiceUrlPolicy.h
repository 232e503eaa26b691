#pragma once

#include <string_view>

namespace Platform {

// Which addresses the SDK may send its access token and player data to.
class ServiceUrlPolicy {
public:
    // True for an https:// address with a host. Plain http:// is accepted only
    // when allowLoopbackHttp is set and the host is 127.0.0.1, [::1] or
    // localhost (tests with a local server); the product never sets it.
    static bool IsAllowed(std::string_view url, bool allowLoopbackHttp);
};

}  // namespace Platform
