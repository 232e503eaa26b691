/*
 * Keeps one int in the settings store under a fixed key, with a default for when nothing is
 * stored. The constructor passes the load and save functions to PersistentValue, and each save is
 * flushed at once.
 */
#include "game/core/PlayerPrefsIntValue.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsIntValue::PlayerPrefsIntValue(std::string key, int defaultValue)
    : PersistentValue(std::move(key), defaultValue, &PlayerPrefsLoadInt, &PlayerPrefsSaveInt)
{
}

int PlayerPrefsIntValue::PlayerPrefsLoadInt(const std::string& key, const int& defaultValue)
{
    return eng::SettingsStore::Main().GetInt(key, defaultValue);
}

void PlayerPrefsIntValue::PlayerPrefsSaveInt(const std::string& key, const int& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(key, value);
    store.Flush();
}

}  // namespace Core::Save
