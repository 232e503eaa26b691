/*
 * Builds the error texts and value checks that prefab loading relies on. Errors grow from the
 * inside out: a nested value reports its message, Nest puts the enclosing key or index in front as
 * a JSON pointer, and the prefab reader adds the file and the path above it.
 */
#include "eng/scene/FieldCodec.h"

#include "eng/assets/AssetCatalogue.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace fielderror {

// token goes in as it is, so a key needs PointerToken first. Nest("a", "/b: bad") gives "/a/b:
// bad", while Nest("a", "bad") gives "/a: bad".
std::string Nest(std::string_view token, const std::string& error)
{
    std::string out = "/";
    out += token;
    if (!error.empty() && error.front() == '/') {
        return out + error;
    }
    return out + ": " + error;
}

std::string Nest(std::size_t index, const std::string& error)
{
    return Nest(std::to_string(index), error);
}

// "a/b~" becomes "a~1b~0"; an unescaped slash in a key would read as one more level of the
// pointer.
std::string PointerToken(std::string_view key)
{
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // Written out, so that an error text is never cut or garbled by a control byte (a NUL).
            static constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Show(const nlohmann::json& value)
{
    // The replace handler keeps dump from throwing on invalid UTF-8.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 80) {
        text = text.substr(0, 77) + "...";
    }
    return text;
}

std::string ShowNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace fielderror

namespace detail {

// Goes through the shortest decimal text that gives back the same float, so 0.1f becomes 0.1 and
// not 0.10000000149.
double ShortestDouble(float value)
{
    char text[32];
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
    if (ec != std::errc()) {
        return static_cast<double>(value);
    }
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Needs at least one bound set in rules, since the last branch takes max as given.
std::string RangeError(double value, const FieldRules& rules)
{
    std::string expected;
    if (rules.hasMin && rules.hasMax) {
        expected = "from " + fielderror::ShowNumber(rules.min) + " to " + fielderror::ShowNumber(rules.max);
    } else if (rules.hasMin) {
        expected = "of at least " + fielderror::ShowNumber(rules.min);
    } else {
        expected = "of at most " + fielderror::ShowNumber(rules.max);
    }
    return "expected a number " + expected + ", got " + fielderror::ShowNumber(value);
}

}  // namespace detail

// Returns "" when the key passes. Without a catalogue just the form of the key is checked, and an
// empty type accepts an asset of any type.
std::string ReadContext::CheckAssetKey(const std::string& key, std::string_view type) const
{
    if (!AssetCatalogue::IsValidKey(key)) {
        return "expected an asset key of the catalogue (not a path), got " + fielderror::Show(key);
    }
    if (assets == nullptr) {
        return "";
    }
    const AssetEntry* entry = assets->Find(key);
    if (entry == nullptr) {
        return "unknown asset key " + fielderror::Show(key) + " (not in the asset catalogue)";
    }
    if (!type.empty() && entry->type != type) {
        return "asset " + fielderror::Show(key) + " is of type " + fielderror::Show(entry->type) +
               ", expected an asset of type " + fielderror::Show(std::string(type));
    }
    return "";
}

}  // namespace eng
