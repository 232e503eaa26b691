#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Merge {

// The plant kinds of the greenhouse: 25 flowers numbered 0 to 24, the two
// bonus finish plants of the levels and the booster plant. The number is
// what the saves keep and the suffix of per-kind stored keys.
enum class PlantTypes : std::uint32_t {
    PLANT_DAISY = 0,
    PLANT_LILIUM_DEPRECATED = 1,
    PLANT_CACTUS = 2,
    PLANT_CLIVIA = 3,
    PLANT_SUNFLOWER = 4,
    PLANT_ANTHURIUM = 5,
    PLANT_DAHLIA = 6,
    PLANT_TULIP = 7,
    PLANT_MYOSOTIS = 8,
    PLANT_ORCHID = 9,
    PLANT_LOTUS = 10,
    PLANT_PANSY = 11,
    PLANT_STRELITZIA = 12,
    PLANT_PROTEA = 13,
    PLANT_NARCISSUS = 14,
    PLANT_LILIUM = 15,
    PLANT_AFRICAN_VIOLET = 16,
    PLANT_CYCLAMEN = 17,
    PLANT_GUZMANIA = 18,
    PLANT_CALADENIA = 19,
    PLANT_GIBRALTAR_CAMPION = 20,
    PLANT_STRONGYLODON = 21,
    PLANT_ETLINGERA = 22,
    PLANT_MIDDLEMIST_CAMELLIA = 23,
    PLANT_LOTUS_MACULATUS = 24,
    PLANT_BONUS_PIG = 100,
    PLANT_BONUS_POT = 150,
    PLANT_BOOSTER = 200,
};

constexpr int kPlantBooster = 200;
constexpr int kPlantSunflower = 4;
constexpr int kFlowerKindCount = 25;

// True for the 25 flowers and the booster: the kinds that may stand on the grid.
bool IsGridPlantType(int type);
// The kind's name ("PLANT_TULIP"), the flower type of analytics events; the
// number as text for a value that names no kind.
std::string PlantTypeName(int type);
// The name in lower case: the localization key of the plant's name.
std::string PlantNameKey(int type);

// The highest stage a flower can reach by merging and growing: one cap for
// both, so a merge never consumes a plant its partner cannot grow from.
// Every flower has the same number of stage models in the catalogue.
constexpr int kMaxPlantStage = 6;

}  // namespace Game::Merge
