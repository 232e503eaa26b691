/*
 * Measures how deeply arrays and objects nest in a JSON text, with a flat scan that neither
 * recurses nor validates: {"a":[1]} gives 2.
 */
#include "game/core/JsonNesting.h"

#include <algorithm>

namespace Game::Config {

std::size_t JsonNestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside strings do not count, and an escaped quote does not end the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closing brackets are ignored, as the unsigned depth would wrap below 0.
            --depth;
        }
    }
    return deepest;
}

}  // namespace Game::Config
