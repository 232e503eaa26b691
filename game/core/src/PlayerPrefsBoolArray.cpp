/*
 * Stores an array of bools as one integer setting per element. The constructor hands the two
 * static functions to PersistentArray, which does its loading and saving through them.
 */
#include "game/core/PlayerPrefsBoolArray.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsBoolArray::PlayerPrefsBoolArray(std::string key, int size, bool defaultValue)
    : PersistentArray(std::move(key), size, defaultValue, &PlayerPrefsLoadBoolElement,
                      &PlayerPrefsSaveBoolElement)
{
}

bool PlayerPrefsBoolArray::PlayerPrefsLoadBoolElement(const std::string& key, int index,
                                                      const bool& defaultValue)
{
    // The setting name is the key followed by the index, so "Door" and 3 give "Door3". Avoid a key
    // that equals another array's key plus digits, or elements will share a setting. Any non-zero
    // number reads as true.
    return eng::SettingsStore::Main().GetInt(key + std::to_string(index), defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsBoolArray::PlayerPrefsSaveBoolElement(const std::string& key, int index, const bool& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(key + std::to_string(index), value ? 1 : 0);
    store.Flush();
}

}  // namespace Core::Save
