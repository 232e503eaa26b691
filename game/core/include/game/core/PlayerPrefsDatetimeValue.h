#pragma once

#include "game/core/DateTime.h"
#include "game/core/PersistentValue.h"

#include <string>

namespace Core::Save {

// A date under one key, stored as the decimal text of whole Unix seconds
// (negative before 1970); sub-second parts are dropped on writing. It always
// reads back as a UTC date. An unmarked default is taken as local time. A
// changed write flushes the store; a date differing only below the second
// still counts as changed.
//
// Stored text that is not a decimal integer, or lies outside the date range,
// is logged and reads as the default.
class PlayerPrefsDatetimeValue : public PersistentValue<DateTime> {
public:
    PlayerPrefsDatetimeValue(std::string key, DateTime defaultValue);

    static DateTime PlayerPrefsLoad(const std::string& key, const DateTime& defaultValue);
    static void PlayerPrefsSave(const std::string& key, const DateTime& value);
};

}  // namespace Core::Save
