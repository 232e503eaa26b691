/*
 * Decides whether a service address may be used: https with a host, or plain http to this machine
 * if the caller permits it. IsAllowed refuses blanks and control characters first, then matches
 * the scheme and checks the host that HostOf cuts out.
 */
#include "platform/backend/ServiceUrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Platform {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The host of what follows "scheme://", without port, path, query or user info.
std::string HostOf(std::string_view rest)
{
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 host contains colons itself, so it is cut after ']' with the brackets kept. Without
    // a ']' the host is empty, which IsAllowed refuses.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

bool ServiceUrlPolicy::IsAllowed(std::string_view url, bool allowLoopbackHttp)
{
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    if (StartsWithNoCase(url, "https://")) {
        return !HostOf(url.substr(8)).empty();
    }
    if (allowLoopbackHttp && StartsWithNoCase(url, "http://")) {
        const std::string host = HostOf(url.substr(7));
        // The whole host is compared, so 127.0.0.1.evil.example does not match.
        return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
    }
    return false;
}

}  // namespace Platform
