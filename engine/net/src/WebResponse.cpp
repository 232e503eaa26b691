/*
 * Judges a finished response and looks up its headers by a linear search.
 */
#include "eng/net/WebResponse.h"

#include <algorithm>
#include <cctype>

namespace eng {

bool WebResponse::Succeeded() const
{
    return error.empty() && code >= 200 && code <= 299;
}

const std::string* WebResponse::FindHeader(std::string_view name) const
{
    const auto sameLetters = [](char a, char b) {
        // std::tolower is undefined for negative values, so a char outside ASCII has to pass
        // through unsigned char first.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (const auto& [headerName, value] : headers) {
        if (std::ranges::equal(headerName, name, sameLetters)) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace eng
