/*
 * Typed access to the settings store by key. The Save methods go through MayWrite, so a caller can
 * either replace a value or only seed a missing one, and nothing is flushed until
 * ForceFlushChanges. Doubles are kept as text: FormatDouble writes them and TryParseDouble reads
 * them back, accepting more spellings than are written. The Get methods assert that the key exists
 * before reading.
 */
#include "game/core/SaveModule.h"

#include "game/core/ChannelLogger.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Core::Save {

namespace {

eng::SettingsStore& Store()
{
    return eng::SettingsStore::Main();
}

// With overwriteExistingValue false, a write passes only while the key is absent, which is how
// starting values are seeded without harming a saved game.
bool MayWrite(std::string_view key, bool overwriteExistingValue)
{
    return overwriteExistingValue || !Store().HasKey(key);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

void SaveModule::SaveString(std::string_view key, std::string_view value, bool overwriteExistingValue)
{
    if (MayWrite(key, overwriteExistingValue)) {
        Store().SetString(key, value);
    }
}

void SaveModule::SaveInt(std::string_view key, int value, bool overwriteExistingValue)
{
    if (MayWrite(key, overwriteExistingValue)) {
        Store().SetInt(key, value);
    }
}

void SaveModule::SaveFloat(std::string_view key, float value, bool overwriteExistingValue)
{
    if (MayWrite(key, overwriteExistingValue)) {
        Store().SetFloat(key, value);
    }
}

void SaveModule::SaveDouble(std::string_view key, double value, bool overwriteExistingValue)
{
    if (MayWrite(key, overwriteExistingValue)) {
        // Stored as text because a float setting would lose digits of a double.
        Store().SetString(key, FormatDouble(value));
    }
}

void SaveModule::SaveBool(std::string_view key, bool value, bool overwriteExistingValue)
{
    if (MayWrite(key, overwriteExistingValue)) {
        Store().SetInt(key, value ? 1 : 0);
    }
}

std::string SaveModule::GetString(std::string_view key)
{
    AssertKeyExists(key);
    return Store().GetString(key);
}

int SaveModule::GetInt(std::string_view key)
{
    AssertKeyExists(key);
    return Store().GetInt(key);
}

float SaveModule::GetFloat(std::string_view key)
{
    AssertKeyExists(key);
    return Store().GetFloat(key);
}

// Reads the text form first, then tries the key as an int and as a float, and ends at 0. To learn
// whether an int is there, it reads the key with two different defaults: a stored 7 gives 7 both
// times, while no int gives 1 and 2, which differ.
double SaveModule::GetDouble(std::string_view key)
{
    AssertKeyExists(key);
    const std::string text = Store().GetString(key);
    double value = 0.0;
    if (!TryParseDouble(text, value)) {
        // A number kept as a whole number or a float (an edited or older
        // file) is that number.
        if (Store().GetInt(key, 1) == Store().GetInt(key, 2)) {
            return static_cast<double>(Store().GetInt(key));
        }
        // The same two-default probe for a float. A stored NaN never equals itself, so it falls
        // through to 0.
        if (Store().GetFloat(key, 1.0f) == Store().GetFloat(key, 2.0f)) {
            return static_cast<double>(Store().GetFloat(key));
        }
        // Only a key that is present gets the warning; an absent one was already reported to the
        // assert above.
        if (Store().HasKey(key)) {
            eng::LogWarning("save", eng::Str("Stored number under \"", key, "\" is unreadable (\"", text,
                                             "\"); reading 0"));
        }
        return 0.0;
    }
    return value;
}

bool SaveModule::GetBool(std::string_view key)
{
    AssertKeyExists(key);
    return Store().GetInt(key) != 0;
}

bool SaveModule::HasKey(std::string_view key)
{
    return Store().HasKey(key);
}

void SaveModule::AssertKeyExists(std::string_view key)
{
    Logger::ChannelLogger::Assert(Store().HasKey(key));
}

void SaveModule::DeleteKey(std::string_view key)
{
    Store().DeleteKey(key);
}

void SaveModule::ForceFlushChanges()
{
    Store().Flush();
}

// Writes up to 15 significant digits with a capital exponent mark: 0.1 + 0.2 becomes "0.3" and
// 1e20 becomes "1E+20". Digits beyond the 15th are rounded away.
std::string SaveModule::FormatDouble(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Ample for 15 digits plus sign, point, leading zeros and exponent, so the conversion cannot
    // run out of room.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

// Strips the sign, copies the number into a plain form that from_chars takes, and parses that. On
// failure it returns false and leaves value untouched.
bool SaveModule::TryParseDouble(std::string_view text, double& value)
{
    text = Trim(text);
    bool negative = false;
    // Parentheses mean a negative number, so "(12)" is -12.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = Trim(text.substr(1, text.size() - 2));
    }
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // A minus flips the sign found so far: "(-5)" starts negative and ends as 5.
        negative = (text.front() == '-') != negative;
        text = Trim(text.substr(1));
    } else if (!text.empty() && (text.back() == '+' || text.back() == '-')) {
        negative = (text.back() == '-') != negative;
        text = Trim(text.substr(0, text.size() - 1));
    }

    std::string digits;
    digits.reserve(text.size());
    bool seenPoint = false;
    bool seenExponent = false;
    bool seenDigit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            digits.push_back(c);
        } else if (c == ',' && !seenPoint && !seenExponent && seenDigit) {
            // Commas are dropped after the first digit and before the point, wherever they stand:
            // "1,234.5" gives 1234.5 and "1,2,3" gives 123.
            continue;
        } else if (c == '.' && !seenPoint && !seenExponent) {
            seenPoint = true;
            digits.push_back(c);
        } else if ((c == 'e' || c == 'E') && !seenExponent && seenDigit) {
            seenExponent = true;
            digits.push_back('e');
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
                // Takes the exponent's sign together with the mark, since the loop refuses a sign
                // anywhere else.
                digits.push_back(text[++i]);
            }
            // An exponent without digits, as in "1e", is not a number.
            if (i + 1 >= text.size()) {
                return false;
            }
        } else {
            return false;
        }
    }
    // Catches empty text and a lone point.
    if (!seenDigit) {
        return false;
    }
    double parsed = 0.0;
    const char* begin = digits.data();
    const char* end = digits.data() + digits.size();
    auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // Also refuses numbers outside the range of a double, such as "1e400".
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace Core::Save
