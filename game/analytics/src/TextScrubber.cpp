/*
 * Shortens URLs and file paths inside free text and leaves other words and the separators
 * unchanged. Scrub splits at whitespace, quotes, commas and brackets, and ScrubToken rewrites each
 * piece in between.
 */
#include "game/analytics/TextScrubber.h"

namespace Services::Analytics {
namespace {

bool EndsToken(char c)
{
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '"':
        case '\'':
        case '(':
        case ')':
        case '[':
        case ']':
        case '<':
        case '>':
        case ',':
            return true;
        default:
            return false;
    }
}

std::string ScrubToken(std::string_view token)
{
    if (token.find("://") != std::string_view::npos) {
        // Cuts from the first ? or #; with neither, the position is npos and the token stays
        // whole.
        const std::size_t query = token.find_first_of("?#");
        return std::string(token.substr(0, query));
    }
    // A second slash is required, so /help stays while /data/app/log.txt becomes log.txt. A path
    // ending in a slash becomes empty.
    const bool absolute = token.size() > 1 && token[0] == '/' && token.find('/', 1) != std::string_view::npos;
    const bool home = token.size() > 2 && token[0] == '~' && token[1] == '/';
    if (absolute || home) {
        return std::string(token.substr(token.rfind('/') + 1));
    }
    return std::string(token);
}

}  // namespace

std::string TextScrubber::Scrub(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (EndsToken(text[i])) {
            out += text[i++];
            continue;
        }
        // The token starts on a non-separator, so end moves at least one place and the outer loop
        // cannot stall.
        std::size_t end = i;
        while (end < text.size() && !EndsToken(text[end])) {
            ++end;
        }
        out += ScrubToken(text.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace Services::Analytics
