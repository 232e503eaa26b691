#pragma once

#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// A text under one key; a changed write flushes the store.
class PlayerPrefsStringValue : public PersistentValue<std::string> {
public:
    PlayerPrefsStringValue(std::string key, std::string defaultValue);

    static std::string PlayerPrefsLoad(const std::string& key, const std::string& defaultValue);
    static void PlayerPrefsSave(const std::string& key, const std::string& value);
};

}  // namespace Core::Save
