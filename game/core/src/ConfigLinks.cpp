/*
 * Decides whether a configured link may be opened: the URL opener must accept it, its scheme must
 * be https in any letter case, and its host must equal an entry of the caller's list or be a
 * subdomain of one.
 */
#include "game/core/ConfigLinks.h"

#include "eng/app/UrlOpener.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Game::Config::ConfigLinks {

bool IsAllowed(std::string_view url, Hosts hosts)
{
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size() || !eng::UrlOpener::IsAllowed(url)) {
        return false;
    }
    std::string lower(url.substr(0, kScheme.size()));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower != kScheme) {
        return false;
    }
    std::string_view rest = url.substr(kScheme.size());
    std::string host(rest.substr(0, rest.find_first_of("/:?#")));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view allowed : hosts) {
        // Entries must be lower case, as only the host is lowered.
        if (host == allowed) {
            return true;
        }
        // "a.example.com" matches "example.com", but "badexample.com" lacks the dot and fails.
        if (host.size() > allowed.size() + 1 && host.ends_with(allowed) &&
            host[host.size() - allowed.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

}  // namespace Game::Config::ConfigLinks
