#pragma once

#include <string>

namespace Game::Offers {

// What an unlock rule tests; configured as its number.
enum class UnlockKeyType : int {
    Level = 0,
    MergeLevel = 1,
    Payer = 2,
    InappID = 3,
};

// One condition an offer must meet before it is shown. In configuration JSON
// the keys are "Key" (the kind's number) and "Value".
struct UnlockData {
    UnlockKeyType Key = UnlockKeyType::Level;
    std::string Value;

    bool operator==(const UnlockData&) const = default;
};

}  // namespace Game::Offers
