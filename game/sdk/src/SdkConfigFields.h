#pragma once

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string_view>

namespace Services::SdkConfigFields {

// Reads section[key] into field when it has the field's type; a missing key
// keeps the field, a wrong type keeps it and is logged on "Lumeno".
inline void Read(const nlohmann::json& section, std::string_view key, bool& field)
{
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) {
        return;
    }
    if (it->is_boolean()) {
        field = it->get<bool>();
        return;
    }
    eng::LogWarning("Lumeno", eng::Str("Configuration key ", key, " is not a bool; the default is kept"));
}

inline void Read(const nlohmann::json& section, std::string_view key, std::int32_t& field)
{
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) {
        return;
    }
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(value);
            return;
        }
    }
    eng::LogWarning("Lumeno",
                    eng::Str("Configuration key ", key, " is not a 32-bit integer; the default is kept"));
}

}  // namespace Services::SdkConfigFields
