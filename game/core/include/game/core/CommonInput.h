/*
 * Keeps the fire button names as compile-time constants, both singly and as an array to loop over.
 */
#pragma once

#include <array>
#include <string_view>

namespace Fizzwick {

// Names of the fire buttons.
struct CommonInput {
    static constexpr std::string_view FIRE_1 = "Fire1";
    static constexpr std::string_view FIRE_2 = "Fire2";
    static constexpr std::string_view FIRE_3 = "Fire3";
    // Indices are zero-based: fireKeys[0] is "Fire1" and fireKeys[2] is "Fire3".
    static constexpr std::array<std::string_view, 3> fireKeys{FIRE_1, FIRE_2, FIRE_3};
};

}  // namespace Fizzwick
