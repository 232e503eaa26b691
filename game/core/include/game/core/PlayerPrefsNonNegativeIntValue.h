#pragma once

#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// A stored int that refuses negative values: SetValue of a value below 0
// logs "Attempt to set negative value | Key: <key> | Value: <value>" as an
// error and returns false, leaving cache, store and OnChange untouched.
class PlayerPrefsNonNegativeIntValue : public PersistentValue<int> {
public:
    PlayerPrefsNonNegativeIntValue(std::string key, int defaultValue);

    bool SetValue(int value);
    // SetValue(cached value + delta).
    bool AddValue(int delta);

    static int PlayerPrefsLoadInt(const std::string& key, const int& defaultValue);
    static void PlayerPrefsSaveInt(const std::string& key, const int& value);
};

}  // namespace Core::Save
