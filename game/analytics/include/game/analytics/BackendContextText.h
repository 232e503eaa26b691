#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Game::Analytics {

// A value of the backend's context text: absent (null), a whole number, a
// number with a fraction, a flag, or a text (enumerations go in by name).
using ContextValue = std::variant<std::monostate, std::int64_t, double, bool, std::string>;
// Entries in the order they were added.
using ContextDictionary = std::vector<std::pair<std::string, ContextValue>>;

// The context text that backend events carry: a JSON-like object whose keys
// are written without quotes, {level_num:7,is_payer:"False",room_id:"room1"}.
class BackendContextText {
public:
    // Numbers are written bare in the "C" locale; a flag as "True" or "False";
    // a null as "null"; a text bare when it is strictly a number
    // (-?digits[.digits][e[+-]digits], no spaces or group separators), else
    // quoted with backslash, double quote and control characters escaped as in
    // JSON. A key that is not only letters, digits and '_' is written quoted
    // and escaped, so no key or value can change the text's structure.
    static std::string DictionaryToJson(const ContextDictionary& dictionary);

    static bool IsStrictNumber(std::string_view text);
    // The value's text form: whole numbers in decimal, fractions in the
    // shortest form that reads back the same, flags "True" / "False".
    static std::string TextForm(const ContextValue& value);
};

}  // namespace Game::Analytics
