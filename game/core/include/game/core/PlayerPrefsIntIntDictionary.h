#pragma once

#include "game/core/PersistentDictionary.h"

#include <string>

namespace Core::Save {

// An int-to-int map, entry k under the name followed by k in decimal; a
// missing entry reads 0. A changed write flushes the store.
class PlayerPrefsIntIntDictionary : public PersistentDictionary<int, int> {
public:
    explicit PlayerPrefsIntIntDictionary(std::string name);

    static std::string GenerateKey(const std::string& name, int key);
    static bool PlayerPrefsHasValue(const std::string& name, const int& key);
    static int PlayerPrefsLoadValue(const std::string& name, const int& key);
    static void PlayerPrefsSaveValue(const std::string& name, const int& key, const int& value);
};

}  // namespace Core::Save
