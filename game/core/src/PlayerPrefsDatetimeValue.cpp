/*
 * Keeps one date in the settings store as the decimal text of its Unix seconds. Loading falls back
 * to the default when the key is absent or the text cannot be used, and the default goes through
 * AsUtc so that it comes back as a UTC date too.
 */
#include "game/core/PlayerPrefsDatetimeValue.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <charconv>
#include <cstdint>

namespace Core::Save {

namespace {

// The instant of a date as a UTC date; instants outside the range are clamped into it.
DateTime AsUtc(const DateTime& date)
{
    const std::int64_t seconds = date.ToUnixSeconds();
    if (auto utc = DateTime::TryFromUnixSeconds(seconds)) {
        return *utc;
    }
    // Before the range gives tick 0, beyond it gives kMaxTicks.
    return DateTime(seconds < 0 ? 0 : DateTime::kMaxTicks, DateTimeKind::Utc);
}

}  // namespace

PlayerPrefsDatetimeValue::PlayerPrefsDatetimeValue(std::string key, DateTime defaultValue)
    : PersistentValue(std::move(key), defaultValue, &PlayerPrefsLoad, &PlayerPrefsSave)
{
}

DateTime PlayerPrefsDatetimeValue::PlayerPrefsLoad(const std::string& key, const DateTime& defaultValue)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    // An absent key is normal on a first run, so it returns the default without the warning below.
    if (!store.HasKey(key)) {
        return AsUtc(defaultValue);
    }
    const std::string text = store.GetString(key);
    std::int64_t seconds = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, seconds);
    // The whole text must be consumed: "123abc" parses as 123 but stops early and is refused, and
    // empty text fails as well.
    if (result.ec == std::errc() && result.ptr == end) {
        if (auto date = DateTime::TryFromUnixSeconds(seconds)) {
            return *date;
        }
    }
    eng::LogWarning("save", eng::Str("Stored date under \"", key, "\" is unreadable (\"", text,
                                     "\"); reading the default"));
    return AsUtc(defaultValue);
}

void PlayerPrefsDatetimeValue::PlayerPrefsSave(const std::string& key, const DateTime& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    // Whole seconds are stored, so a fraction of a second does not survive a save and load.
    store.SetString(key, std::to_string(value.ToUnixSeconds()));
    store.Flush();
}

}  // namespace Core::Save
