/*
 * A stored float whose SetValue refuses numbers below zero: it logs the key and value, returns
 * false and leaves the old value in place. Zero is accepted.
 */
#include "game/core/PlayerPrefsNonNegativeFloatValue.h"

#include "eng/core/Log.h"

namespace Core::Save {

PlayerPrefsNonNegativeFloatValue::PlayerPrefsNonNegativeFloatValue(std::string key, float defaultValue)
    : PlayerPrefsFloatValue(std::move(key), defaultValue)
{
}

bool PlayerPrefsNonNegativeFloatValue::SetValue(float value)
{
    if (value < 0.0f) {
        eng::LogError("game", eng::Str("Attempt to set negative value | Key: ", Key(), " | Value: ", value));
        return false;
    }
    return PlayerPrefsFloatValue::SetValue(value);
}

}  // namespace Core::Save
