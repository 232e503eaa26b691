#pragma once

#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// A float under one key, stored as the store's float; a changed write flushes the store.
class PlayerPrefsFloatValue : public PersistentValue<float> {
public:
    PlayerPrefsFloatValue(std::string key, float defaultValue);

    static float PlayerPrefsLoadFloat(const std::string& key, const float& defaultValue);
    static void PlayerPrefsSaveFloat(const std::string& key, const float& value);
};

}  // namespace Core::Save
