/*
 * Keeps one string in the settings store under a fixed key. The constructor passes the load and
 * save functions to PersistentValue; the text is stored as it is, and each save is flushed at
 * once.
 */
#include "game/core/PlayerPrefsStringValue.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsStringValue::PlayerPrefsStringValue(std::string key, std::string defaultValue)
    : PersistentValue(std::move(key), std::move(defaultValue), &PlayerPrefsLoad, &PlayerPrefsSave)
{
}

std::string PlayerPrefsStringValue::PlayerPrefsLoad(const std::string& key, const std::string& defaultValue)
{
    return eng::SettingsStore::Main().GetString(key, defaultValue);
}

void PlayerPrefsStringValue::PlayerPrefsSave(const std::string& key, const std::string& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetString(key, value);
    store.Flush();
}

}  // namespace Core::Save
