/*
 * Maps the integer plant kinds to names and tells which kinds the grid accepts. PlantTypeName
 * looks flowers up by position and the special kinds by case, and PlantNameKey lowers its result
 * to make the localization key. Having a name does not mean that the grid takes the kind: 100 and
 * 150 are named here, but IsGridPlantType has no case of its own for them.
 */
#include "game/merge/PlantTypes.h"

#include <array>
#include <cctype>

namespace Game::Merge {

namespace {
// The position in this table is the plant type, so 4 is PLANT_SUNFLOWER and 7 is PLANT_TULIP.
// Plants are saved with the number, not the name, so inserting or reordering entries would rename
// plants that players already have. New names belong at the end, together with a higher
// kFlowerKindCount.
constexpr std::array<std::string_view, kFlowerKindCount> kFlowerNames = {"PLANT_DAISY",
                                                                         "PLANT_LILIUM_DEPRECATED",
                                                                         "PLANT_CACTUS",
                                                                         "PLANT_CLIVIA",
                                                                         "PLANT_SUNFLOWER",
                                                                         "PLANT_ANTHURIUM",
                                                                         "PLANT_DAHLIA",
                                                                         "PLANT_TULIP",
                                                                         "PLANT_MYOSOTIS",
                                                                         "PLANT_ORCHID",
                                                                         "PLANT_LOTUS",
                                                                         "PLANT_PANSY",
                                                                         "PLANT_STRELITZIA",
                                                                         "PLANT_PROTEA",
                                                                         "PLANT_NARCISSUS",
                                                                         "PLANT_LILIUM",
                                                                         "PLANT_AFRICAN_VIOLET",
                                                                         "PLANT_CYCLAMEN",
                                                                         "PLANT_GUZMANIA",
                                                                         "PLANT_CALADENIA",
                                                                         "PLANT_GIBRALTAR_CAMPION",
                                                                         "PLANT_STRONGYLODON",
                                                                         "PLANT_ETLINGERA",
                                                                         "PLANT_MIDDLEMIST_CAMELLIA",
                                                                         "PLANT_LOTUS_MACULATUS"};
}  // namespace

bool IsGridPlantType(int type)
{
    return (type >= 0 && type < kFlowerKindCount) || type == kPlantBooster;
}

std::string PlantTypeName(int type)
{
    // The range test must come before the lookup, because operator[] on the array does not check
    // its index and a negative type would become a huge one.
    if (type >= 0 && type < kFlowerKindCount) {
        return std::string(kFlowerNames[static_cast<std::size_t>(type)]);
    }
    switch (type) {
        case 100:
            return "PLANT_BONUS_PIG";
        case 150:
            return "PLANT_BONUS_POT";
        case kPlantBooster:
            return "PLANT_BOOSTER";
        default:
            // An unknown kind still gets a usable text, its number: 777 gives "777".
            return std::to_string(type);
    }
}

std::string PlantNameKey(int type)
{
    std::string name = PlantTypeName(type);
    for (char& c : name) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first. Type 7 becomes "plant_tulip".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace Game::Merge
