#pragma once

#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// An int under one key, stored as the store's int; a changed write flushes the store.
class PlayerPrefsIntValue : public PersistentValue<int> {
public:
    PlayerPrefsIntValue(std::string key, int defaultValue);

    static int PlayerPrefsLoadInt(const std::string& key, const int& defaultValue);
    static void PlayerPrefsSaveInt(const std::string& key, const int& value);
};

}  // namespace Core::Save
