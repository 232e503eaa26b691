/*
 * Appends a byte as a backslash, x and two lowercase hex digits: a newline becomes \x0a.
 */
#include "eng/core/HexEscape.h"

namespace eng {

void AppendHexEscape(std::string& out, char byte)
{
    constexpr const char* kHex = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kHex[value >> 4];
    out += kHex[value & 0xf];
}

}  // namespace eng
