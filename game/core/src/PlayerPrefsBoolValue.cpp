/*
 * Keeps one bool in the settings store as an integer, 1 or 0. PersistentValue receives the load
 * and save functions from the constructor.
 */
#include "game/core/PlayerPrefsBoolValue.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsBoolValue::PlayerPrefsBoolValue(std::string key, bool defaultValue)
    : PersistentValue(std::move(key), defaultValue, &PlayerPrefsLoadBool, &PlayerPrefsSaveBool)
{
}

bool PlayerPrefsBoolValue::PlayerPrefsLoadBool(const std::string& key, const bool& defaultValue)
{
    // The default is turned into 1 or 0 first, so a missing key passes through the same non-zero
    // test as a stored number.
    return eng::SettingsStore::Main().GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsBoolValue::PlayerPrefsSaveBool(const std::string& key, const bool& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(key, value ? 1 : 0);
    store.Flush();
}

}  // namespace Core::Save
