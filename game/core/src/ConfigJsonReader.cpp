/*
 * Moves values from one JSON object into record fields, checking the type of each before it is
 * stored. The operators look their key up through Find, which also notes it as known or missing,
 * and report a refused value through WrongType. ReportKeys compares these notes with the object's
 * own keys, so it has to run after the fields have been visited. Refusals are counted across all
 * readers, and a living ConfigRefusals::Quiet keeps them out of the log but not out of the count.
 */
#include "ConfigJsonReader.h"

#include "game/core/ConfigRefusals.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game::Config {

namespace {

constexpr std::string_view kChannel = "config";

std::size_t g_refusals = 0;
// A depth and not a flag, so Quiet objects can nest and warnings return only when the last one is
// gone.
int g_quiet = 0;

void Refused(const std::string& text)
{
    if (ConfigRefusals::Note()) {
        eng::LogWarning(kChannel, text);
    }
}

// The number as a 64-bit integer when it is one (also 5.0); false otherwise.
bool ToWholeNumber(const nlohmann::json& value, std::int64_t& out)
{
    // The JSON library also counts unsigned numbers as integers, so they are excluded here and get
    // their own overflow check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        out = value.get<std::int64_t>();
        return true;
    }
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // A value too large for int64 is held at the maximum, which FitsInt32 still refuses and
        // Limited still clamps.
        out = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                  ? std::numeric_limits<std::int64_t>::max()
                  : static_cast<std::int64_t>(u);
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A fraction such as 5.5 fails because its truncated value 5 differs; 5.0 passes.
        if (!std::isfinite(d) || std::trunc(d) != d) {
            return false;
        }
        // Beyond the int64 range only the sign matters to the range checks.
        if (d >= 9.2e18) {
            out = std::numeric_limits<std::int64_t>::max();
        } else if (d <= -9.2e18) {
            out = std::numeric_limits<std::int64_t>::min();
        } else {
            // The two tests above keep d well inside the int64 range, where this cast is defined.
            out = static_cast<std::int64_t>(d);
        }
        return true;
    }
    return false;
}

bool FitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

bool ToFloat(const nlohmann::json& value, float& out)
{
    if (!value.is_number()) {
        return false;
    }
    // Finiteness is tested after narrowing, because a double such as 1e300 is finite but has no
    // finite float value. The output is written only on success.
    const auto f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

// At most kListedKeys names, then how many more.
std::string JoinKeys(const std::vector<std::string_view>& keys)
{
    constexpr std::size_t kListedKeys = 8;
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < kListedKeys; ++i) {
        text += eng::Str(i == 0 ? "" : ", ", keys[i]);
    }
    // With 11 keys, eight are named and the text ends with "and 3 more".
    if (keys.size() > kListedKeys) {
        text += eng::Str(" and ", keys.size() - kListedKeys, " more");
    }
    return text;
}

}  // namespace

const nlohmann::json* ConfigJsonReader::Find(std::string_view key)
{
    // Noted before the lookup, so a missing key counts as known too. Only a view is stored, so the
    // key's text must outlive the reader.
    m_known.push_back(key);
    const auto it = m_object.find(key);
    if (it == m_object.end()) {
        m_missing.push_back(key);
        return nullptr;
    }
    // Points into m_object, so it is valid only while that JSON object lives unchanged.
    return &*it;
}

std::string ConfigJsonReader::Path(std::string_view key) const
{
    return eng::Str(m_path, ".", key);
}

void ConfigJsonReader::WrongType(std::string_view key, std::string_view expected,
                                 const nlohmann::json& found) const
{
    // The value is cut to 80 bytes, so that a large array or object does not flood the log.
    Refused(eng::Str(Path(key), ": expected ", expected, ", found ", found.type_name(), " ",
                     found.dump().substr(0, 80), "; the default is kept"));
}

bool ConfigJsonReader::IsArrayOf(const nlohmann::json& value, nlohmann::json::value_t type)
{
    // An empty array passes for any type, so an empty list in the JSON empties the field.
    return value.is_array() && std::all_of(value.begin(), value.end(), [type](const nlohmann::json& element) {
               return element.type() == type;
           });
}

std::size_t ConfigRefusals::Count()
{
    return g_refusals;
}

bool ConfigRefusals::Note()
{
    // Counted before the quiet check, so a muted refusal still shows up in Count.
    ++g_refusals;
    return g_quiet == 0;
}

ConfigRefusals::Quiet::Quiet()
{
    ++g_quiet;
}

ConfigRefusals::Quiet::~Quiet()
{
    --g_quiet;
}

bool ConfigRefusals::IsQuiet()
{
    return g_quiet > 0;
}

void ConfigJsonReader::ReportKeys() const
{
    // Missing and unknown keys are not refusals and are not counted, so in quiet mode they leave
    // no trace.
    if (ConfigRefusals::IsQuiet()) {
        return;
    }
    if (!m_missing.empty()) {
        eng::LogInfo(kChannel,
                     eng::Str(m_path, ": no value for ", JoinKeys(m_missing), "; their defaults are kept"));
    }
    std::vector<std::string_view> unknown;
    for (const auto& item : m_object.items()) {
        if (std::find(m_known.begin(), m_known.end(), item.key()) == m_known.end()) {
            // For an object, key() refers to the string stored in m_object, so the view stays
            // valid after the loop step.
            unknown.push_back(item.key());
        }
    }
    if (!unknown.empty()) {
        eng::LogInfo(kChannel, eng::Str(m_path, ": ignored unknown keys ", JoinKeys(unknown)));
    }
}

void ConfigJsonReader::operator()(std::string_view key, bool& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // Numbers and texts are not converted, so 1 or "true" is refused.
    if (!value->is_boolean()) {
        WrongType(key, "true or false", *value);
        return;
    }
    field = value->get<bool>();
}

void ConfigJsonReader::operator()(std::string_view key, std::int32_t& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    std::int64_t whole = 0;
    // Accepts 5 and 5.0 but refuses 5.5 and 3000000000; unlike Limited, it does not clamp.
    if (!ToWholeNumber(*value, whole) || !FitsInt32(whole)) {
        WrongType(key, "a 32-bit whole number", *value);
        return;
    }
    field = static_cast<std::int32_t>(whole);
}

void ConfigJsonReader::Limited(std::string_view key, std::int32_t& field, std::int32_t min, std::int32_t max)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    std::int64_t whole = 0;
    if (!ToWholeNumber(*value, whole)) {
        WrongType(key, "a whole number", *value);
        return;
    }
    // Clamped in 64 bits before narrowing, so with a range of 1 to 10 the value 5000000000 becomes
    // 10 and does not wrap. The caller must pass min no greater than max, as std::clamp requires.
    const std::int64_t clamped = std::clamp<std::int64_t>(whole, min, max);
    if (clamped != whole) {
        Refused(eng::Str(Path(key), ": ", value->dump(), " is outside ", min, "..", max, "; ", clamped,
                         " is used"));
    }
    field = static_cast<std::int32_t>(clamped);
}

void ConfigJsonReader::operator()(std::string_view key, float& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // The field can be passed directly because ToFloat leaves it alone on failure.
    if (!ToFloat(*value, field)) {
        WrongType(key, "a number within float range", *value);
    }
}

void ConfigJsonReader::AtLeast(std::string_view key, float& field, float min)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // Read into a local first, so that a number below min never reaches the field.
    float number = 0.0f;
    if (!ToFloat(*value, number)) {
        WrongType(key, "a number within float range", *value);
        return;
    }
    // With a min of 0.5, the value 0.5 is stored, while 0.2 is refused and not raised to 0.5.
    if (number < min) {
        Refused(
            eng::Str(Path(key), ": ", value->dump(), " is below ", min, "; the default ", field, " is kept"));
        return;
    }
    field = number;
}

void ConfigJsonReader::operator()(std::string_view key, double& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // Whole numbers are accepted as well and converted to double.
    if (!value->is_number()) {
        WrongType(key, "a number", *value);
        return;
    }
    field = value->get<double>();
}

void ConfigJsonReader::operator()(std::string_view key, std::string& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    if (!value->is_string()) {
        WrongType(key, "a text", *value);
        return;
    }
    field = value->get<std::string>();
}

void ConfigJsonReader::operator()(std::string_view key, std::vector<std::string>& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // A single element that is not a text refuses the whole array.
    if (!IsArrayOf(*value, nlohmann::json::value_t::string)) {
        WrongType(key, "an array of texts", *value);
        return;
    }
    field = value->get<std::vector<std::string>>();
}

void ConfigJsonReader::operator()(std::string_view key, std::vector<std::int32_t>& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // Gathered in a local list and moved over at the end, so [1, 2, "x"] leaves the field
    // unchanged and not half filled.
    std::vector<std::int32_t> numbers;
    bool valid = value->is_array();
    if (valid) {
        numbers.reserve(value->size());
        for (const nlohmann::json& element : *value) {
            std::int64_t whole = 0;
            if (!ToWholeNumber(element, whole) || !FitsInt32(whole)) {
                valid = false;
                break;
            }
            numbers.push_back(static_cast<std::int32_t>(whole));
        }
    }
    if (!valid) {
        WrongType(key, "an array of 32-bit whole numbers", *value);
        return;
    }
    field = std::move(numbers);
}

void ConfigJsonReader::operator()(std::string_view key, std::vector<float>& field)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // The same all-or-nothing rule holds here; an element beyond float range, such as 1e39, also
    // refuses the list.
    std::vector<float> numbers;
    bool valid = value->is_array();
    if (valid) {
        numbers.reserve(value->size());
        for (const nlohmann::json& element : *value) {
            float f = 0.0f;
            if (!ToFloat(element, f)) {
                valid = false;
                break;
            }
            numbers.push_back(f);
        }
    }
    if (!valid) {
        WrongType(key, "an array of numbers", *value);
        return;
    }
    field = std::move(numbers);
}

void ConfigJsonReader::operator()(std::string_view key, ConfigSectionPlaceholder& field)
{
    const nlohmann::json* value = Find(key);
    // No type check is made before the hand-over, so Overlay receives whatever the key holds,
    // including null.
    if (value != nullptr) {
        field.Overlay(*value);
    }
}

}  // namespace Game::Config
