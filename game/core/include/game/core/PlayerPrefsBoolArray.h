#pragma once

#include "game/core/PersistentArray.h"

#include <string>

namespace Core::Save {

// A fixed-size array of bools, element i under the key followed by i in
// decimal ("Flags" -> "Flags0", "Flags1", ...), each stored as 1 or 0; a
// changed element write flushes the store.
class PlayerPrefsBoolArray : public PersistentArray<bool> {
public:
    PlayerPrefsBoolArray(std::string key, int size, bool defaultValue);

    static bool PlayerPrefsLoadBoolElement(const std::string& key, int index, const bool& defaultValue);
    static void PlayerPrefsSaveBoolElement(const std::string& key, int index, const bool& value);
};

}  // namespace Core::Save
