#pragma once

#include <array>
#include <string_view>

namespace Game::Analytics {

// What soft currency was spent on. Analytics texts carry the enumerator's name.
enum class SoftPurchaseType {
    PLANT = 0,
    BALL = 1,
    PIN = 2,
    LEVEL_SHOP = 3,
    ROOM_DECOR = 4,
    DAILY_DEAL = 5,
};

// The enumerator's name; "" for a value outside the enumeration.
constexpr std::string_view SoftPurchaseTypeName(SoftPurchaseType type)
{
    constexpr std::array<std::string_view, 6> kNames = {"PLANT",      "BALL",       "PIN",
                                                        "LEVEL_SHOP", "ROOM_DECOR", "DAILY_DEAL"};
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace Game::Analytics
