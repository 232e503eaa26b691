/*
 * Saves records as JSON text in the settings store, one setting per record class. Save and
 * TryLoadSaveFile share GetPrefsKey, so they meet at the same setting. When loading returns false,
 * CreateAllSaveFiles can fill the record with defaults and store those.
 */
#include "game/core/SaveDataContainer.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

namespace Core::Save {

SaveDataContainer& SaveDataContainer::Instance()
{
    static SaveDataContainer instance;
    return instance;
}

// Uses the argument only for its type: what gets written is the record registered under that type.
// An unregistered type is ignored.
void SaveDataContainer::SaveContainer(const SaveableBase& record)
{
    auto it = m_saves.find(std::type_index(typeid(record)));
    if (it != m_saves.end()) {
        Save(*it->second);
    }
}

void SaveDataContainer::SaveAll()
{
    for (const auto& [type, record] : m_saves) {
        Save(*record);
    }
}

// A record class named "Wallet" is kept under "WalletSavedData", so renaming a class cuts it off
// from its saved data.
std::string SaveDataContainer::GetPrefsKey(const SaveableBase& record)
{
    std::string key(record.RecordClassName());
    key += "SavedData";
    return key;
}

void SaveDataContainer::Save(const SaveableBase& record)
{
    nlohmann::json json = nlohmann::json::object();
    record.WriteJson(json);
    // Sets the text without flushing the store.
    eng::SettingsStore::Main().SetString(GetPrefsKey(record), json.dump());
}

// False covers both a missing record and an unreadable one; only the second is logged. After a
// failure inside ReadJson the record may be partly filled, so it needs its defaults before use.
bool SaveDataContainer::TryLoadSaveFile(SaveableBase& record)
{
    const std::string key = GetPrefsKey(record);
    eng::SettingsStore& store = eng::SettingsStore::Main();
    if (!store.HasKey(key)) {
        return false;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(store.GetString(key));
        if (!json.is_object()) {
            // Valid JSON of the wrong kind, such as a list, is thrown into the same handler as
            // text that does not parse.
            throw nlohmann::json::type_error::create(302, "record is not a JSON object", &json);
        }
        record.ReadJson(json);
        return true;
    } catch (const std::exception& error) {
        // The text is kept beside under "<key>.unreadable" so that what was
        // saved can still be recovered by hand after the defaults replace it.
        store.SetString(key + kUnreadableSuffix, store.GetString(key));
        // Puts the copy on disk before a caller can overwrite the original.
        store.Flush();
        eng::LogWarning(
            "save", eng::Str("Saved record \"", key, "\" is unreadable (", error.what(), "); kept as \"", key,
                             kUnreadableSuffix, "\" and replaced with its defaults"));
        return false;
    }
}

void SaveDataContainer::CreateAllSaveFiles(SaveableBase& record)
{
    // Has to come first, because Save writes whatever the record holds.
    record.InitDefaultData();
    Save(record);
}

}  // namespace Core::Save
