/*
 * Keeps one float in the settings store under a fixed key. The constructor gives PersistentValue
 * the load and save functions, and the store itself supplies the default for a missing key.
 */
#include "game/core/PlayerPrefsFloatValue.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsFloatValue::PlayerPrefsFloatValue(std::string key, float defaultValue)
    : PersistentValue(std::move(key), defaultValue, &PlayerPrefsLoadFloat, &PlayerPrefsSaveFloat)
{
}

float PlayerPrefsFloatValue::PlayerPrefsLoadFloat(const std::string& key, const float& defaultValue)
{
    return eng::SettingsStore::Main().GetFloat(key, defaultValue);
}

void PlayerPrefsFloatValue::PlayerPrefsSaveFloat(const std::string& key, const float& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetFloat(key, value);
    // Flushed on each save, so the value does not wait for a later flush.
    store.Flush();
}

}  // namespace Core::Save
