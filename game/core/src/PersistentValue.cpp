/*
 * Forwards key deletion and lookup to the main settings store, so callers need not include its
 * header.
 */
#include "game/core/PersistentValue.h"

#include "eng/store/SettingsStore.h"

namespace Core::Save {

void DeleteStoredKey(const std::string& key)
{
    eng::SettingsStore::Main().DeleteKey(key);
}

bool HasStoredKey(const std::string& key)
{
    return eng::SettingsStore::Main().HasKey(key);
}

}  // namespace Core::Save
