/*
 * A stored int whose setters refuse negative results. SetValue checks the sign, and AddValue
 * checks the upper limit before handing the sum to SetValue, so a refused change is logged,
 * returns false and leaves the old value.
 */
#include "game/core/PlayerPrefsNonNegativeIntValue.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <cstdint>
#include <limits>

namespace Core::Save {

PlayerPrefsNonNegativeIntValue::PlayerPrefsNonNegativeIntValue(std::string key, int defaultValue)
    : PersistentValue(std::move(key), defaultValue, &PlayerPrefsLoadInt, &PlayerPrefsSaveInt)
{
}

bool PlayerPrefsNonNegativeIntValue::SetValue(int value)
{
    if (value < 0) {
        eng::LogError("game", eng::Str("Attempt to set negative value | Key: ", Key(), " | Value: ", value));
        return false;
    }
    // The qualified name matters: a plain SetValue here would call this method again without end.
    return PersistentValue::SetValue(value);
}

bool PlayerPrefsNonNegativeIntValue::AddValue(int delta)
{
    // Summed in 64 bits, since an int sum could overflow before the test. INT_MAX plus 1 is
    // refused here, while 3 plus -5 gives -2 and is refused by SetValue.
    const std::int64_t sum = static_cast<std::int64_t>(GetValue()) + delta;
    if (sum > std::numeric_limits<int>::max()) {
        eng::LogError("game", eng::Str("Value out of range | Key: ", Key(), " | Value: ", sum));
        return false;
    }
    return SetValue(static_cast<int>(sum));
}

int PlayerPrefsNonNegativeIntValue::PlayerPrefsLoadInt(const std::string& key, const int& defaultValue)
{
    return eng::SettingsStore::Main().GetInt(key, defaultValue);
}

void PlayerPrefsNonNegativeIntValue::PlayerPrefsSaveInt(const std::string& key, const int& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(key, value);
    store.Flush();
}

}  // namespace Core::Save
