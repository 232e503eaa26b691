/*
 * Builds the URL that is sent and a reduced one for the log. UrlWithQuery sets the fragment aside,
 * appends the escaped pairs and puts the fragment back; one failed escape discards the whole
 * result.
 */
#include "WebUrl.h"

namespace eng {
namespace {

bool AppendEscaped(CURL* easy, std::string& out, const std::string& text)
{
    if (text.empty()) {
        return true;
    }
    // The explicit length keeps zero bytes inside the text. curl allocates the result, so it has
    // to go back through curl_free.
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) {
        return false;
    }
    out += escaped;
    curl_free(escaped);
    return true;
}

}  // namespace

std::optional<std::string> UrlWithQuery(CURL* easy, std::string_view url,
                                        const std::vector<std::pair<std::string, std::string>>& query)
{
    const std::size_t hash = url.find('#');
    std::string out(url.substr(0, hash));
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    bool needSeparator = true;
    char separator = out.find('?') == std::string::npos ? '?' : '&';
    // A URL that already ends in ? or & takes the first pair directly: "/a?" with i=3 gives
    // "/a?i=3", while "/a?x=1#top" gives "/a?x=1&i=3#top".
    if (!out.empty() && (out.back() == '?' || out.back() == '&')) {
        needSeparator = false;
    }
    for (const auto& [name, value] : query) {
        if (needSeparator) {
            out += separator;
        }
        needSeparator = true;
        separator = '&';
        if (!AppendEscaped(easy, out, name)) {
            return std::nullopt;
        }
        out += '=';
        if (!AppendEscaped(easy, out, value)) {
            return std::nullopt;
        }
    }
    out += fragment;
    return out;
}

std::string UrlForLog(std::string_view url)
{
    std::string out(url.substr(0, url.find_first_of("?#")));
    const std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t hostEnd = out.find('/', hostStart);
        const std::size_t at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd - 1);
        if (at != std::string::npos && at >= hostStart) {
            out.erase(hostStart, at + 1 - hostStart);
        }
    }
    return out;
}

}  // namespace eng
