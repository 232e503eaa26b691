#pragma once

#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// A bool under one key, stored as the int 1 or 0 (any non-zero int reads
// true); a changed write flushes the store.
class PlayerPrefsBoolValue : public PersistentValue<bool> {
public:
    PlayerPrefsBoolValue(std::string key, bool defaultValue);

    static bool PlayerPrefsLoadBool(const std::string& key, const bool& defaultValue);
    static void PlayerPrefsSaveBool(const std::string& key, const bool& value);
};

}  // namespace Core::Save
