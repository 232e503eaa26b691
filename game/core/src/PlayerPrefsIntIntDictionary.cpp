/*
 * Stores an int-to-int map as separate integer settings, one per entry. PersistentDictionary gets
 * three functions for testing, loading and saving, and all three build the setting name through
 * GenerateKey, so they agree on it.
 */
#include "game/core/PlayerPrefsIntIntDictionary.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

PlayerPrefsIntIntDictionary::PlayerPrefsIntIntDictionary(std::string name)
    : PersistentDictionary(std::move(name), &PlayerPrefsHasValue, &PlayerPrefsLoadValue,
                           &PlayerPrefsSaveValue)
{
}

std::string PlayerPrefsIntIntDictionary::GenerateKey(const std::string& name, int key)
{
    // The name "Item" with key 7 gives "Item7".
    return name + std::to_string(key);
}

bool PlayerPrefsIntIntDictionary::PlayerPrefsHasValue(const std::string& name, const int& key)
{
    return eng::SettingsStore::Main().HasKey(GenerateKey(name, key));
}

int PlayerPrefsIntIntDictionary::PlayerPrefsLoadValue(const std::string& name, const int& key)
{
    // A missing entry reads as 0, just like a stored 0; PlayerPrefsHasValue is what tells them
    // apart.
    return eng::SettingsStore::Main().GetInt(GenerateKey(name, key), 0);
}

void PlayerPrefsIntIntDictionary::PlayerPrefsSaveValue(const std::string& name, const int& key,
                                                       const int& value)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(GenerateKey(name, key), value);
    store.Flush();
}

}  // namespace Core::Save
