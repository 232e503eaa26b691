#pragma once

#include "eng/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace eng {

// Reads one clip object (the form documented on AnimationClip); null when
// the value is not an object. The name defaults to fallbackName.
std::optional<AnimationClip> ClipFromJson(const nlohmann::json& value, std::string_view origin,
                                          std::string_view fallbackName);

}  // namespace eng
