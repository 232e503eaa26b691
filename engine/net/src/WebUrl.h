#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// The URL with the pairs percent-escaped and appended as its query (before
// any #fragment), joined with ? or & as the URL needs. Null if escaping failed.
std::optional<std::string> UrlWithQuery(CURL* easy, std::string_view url,
                                        const std::vector<std::pair<std::string, std::string>>& query);

// The URL as it may appear in the log: no query, no fragment, no user info.
std::string UrlForLog(std::string_view url);

}  // namespace eng
