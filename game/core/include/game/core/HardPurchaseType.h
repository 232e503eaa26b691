#pragma once

#include <array>
#include <string_view>

namespace Game::Analytics {

// What hard currency was spent on. Analytics texts carry the enumerator's name.
enum class HardPurchaseType {
    PLANT = 0,
    BOOST = 1,
    HARD_SHOP_SOFT_PACK = 2,
    HARD_SHOP_BOOST_PLANTS = 3,
    LEVEL_SHOP = 4,
    HARD_EXCHANGE = 5,
    LUCKY_BOX = 6,
    ROOM_DECOR = 7,
    FREE_PLANT_IN_GALLERY = 8,
    DAILY_DEAL = 9,
};

// The enumerator's name; "" for a value outside the enumeration.
constexpr std::string_view HardPurchaseTypeName(HardPurchaseType type)
{
    constexpr std::array<std::string_view, 10> kNames = {
        "PLANT",         "BOOST",     "HARD_SHOP_SOFT_PACK", "HARD_SHOP_BOOST_PLANTS", "LEVEL_SHOP",
        "HARD_EXCHANGE", "LUCKY_BOX", "ROOM_DECOR",          "FREE_PLANT_IN_GALLERY",  "DAILY_DEAL"};
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace Game::Analytics
