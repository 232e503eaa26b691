/*
 * Escapes text for use inside a JSON string, with or without the surrounding quotes. Bytes from
 * 0x80 up pass through unchanged, so UTF-8 text stays as it is and is not validated.
 */
#include "eng/core/JsonEscape.h"

namespace eng {

void AppendJsonEscaped(std::string& out, std::string_view text)
{
    constexpr const char* kHex = "0123456789abcdef";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                // Where char is signed, bytes from 0x80 up would be negative and wrongly pass the
                // test for control characters.
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
            }
        }
    }
}

std::string JsonQuoted(std::string_view text)
{
    std::string out;
    // Room for the text and two quotes; escapes may still make it grow.
    out.reserve(text.size() + 2);
    out += '"';
    AppendJsonEscaped(out, text);
    out += '"';
    return out;
}

}  // namespace eng
