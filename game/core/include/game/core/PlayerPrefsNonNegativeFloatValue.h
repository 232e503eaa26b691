#pragma once

#include "game/core/PlayerPrefsFloatValue.h"

#include <string>

namespace Core::Save {

// A stored float that refuses values below 0 as PlayerPrefsNonNegativeIntValue
// does (NaN is not below 0 and is accepted).
class PlayerPrefsNonNegativeFloatValue : public PlayerPrefsFloatValue {
public:
    PlayerPrefsNonNegativeFloatValue(std::string key, float defaultValue);

    bool SetValue(float value);
};

}  // namespace Core::Save
