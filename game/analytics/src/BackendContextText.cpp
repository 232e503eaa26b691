/*
 * Turns a dictionary of typed context values into the compact object text that the event handlers
 * pass to Orlenta. Each value is rendered by its variant type, and strings that read as numbers
 * are written without quotes. Simple keys are also left bare, so the result is looser than
 * standard JSON and a strict parser would reject it.
 */
#include "game/analytics/BackendContextText.h"

#include "eng/core/JsonEscape.h"

#include <charconv>
#include <cmath>

namespace Game::Analytics {
namespace {

bool IsBareKey(std::string_view key)
{
    // The loop below would accept an empty key, so it is refused here and ends up written as "".
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    eng::AppendJsonEscaped(out, text);
    out += '"';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Walks one index through optional minus, digits, optional fraction and optional exponent.
// "-1.5e3" passes, while "+5", ".5", "1." and "" fail.
bool BackendContextText::IsStrictNumber(std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        // False when no digit was consumed, which is how "1." and "2e" are refused.
        return i > start;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    if (!digits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    // Leftover characters mean failure, so "12/3" stops at the slash and is not a number.
    return i == text.size();
}

std::string BackendContextText::TextForm(const ContextValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[32];
        // Writes the shortest text that reads back to the same double, at most 24 characters, so
        // the buffer is large enough.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), *real);
        return std::string(buffer, result.ptr);
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? "True" : "False";
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return "null";
}

std::string BackendContextText::DictionaryToJson(const ContextDictionary& dictionary)
{
    std::string out = "{";
    for (const auto& [key, value] : dictionary) {
        if (IsBareKey(key)) {
            out += key;
        } else {
            AppendQuoted(out, key);
        }
        out += ':';
        if (std::holds_alternative<std::monostate>(value)) {
            // An empty value becomes the quoted string "null", not the JSON literal.
            out += "\"null\"";
        } else if (std::holds_alternative<std::int64_t>(value) ||
                   (std::holds_alternative<double>(value) && std::isfinite(std::get<double>(value)))) {
            out += TextForm(value);
        } else {
            // Booleans, strings and non-finite doubles arrive here. True becomes "True" in quotes,
            // the string 42 becomes a bare 42, and infinity is quoted as "inf".
            const std::string text = TextForm(value);
            if (std::holds_alternative<std::string>(value) && IsStrictNumber(text)) {
                out += text;
            } else {
                AppendQuoted(out, text);
            }
        }
        out += ',';
    }
    if (out.size() > 1) {
        // Drops the comma after the last entry. An empty dictionary leaves only the opening brace,
        // so the size test keeps that brace.
        out.pop_back();
    }
    out += '}';
    return out;
}

}  // namespace Game::Analytics
