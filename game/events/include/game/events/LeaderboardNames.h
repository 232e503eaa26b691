#pragma once

#include "eng/core/Random.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Game::Data {

// The opponents' nicknames on the leaderboard: a fixed table of distinct
// names, 4 to 14 letters and digits each, in alphabetical order ignoring case.
struct LeaderboardNames {
    static constexpr std::size_t kCount = 1033;
    static const std::array<std::string_view, kCount>& Names();
    // One name drawn uniformly from the generator.
    static std::string_view GetRandomName(eng::RandomGenerator& random);
};

}  // namespace Game::Data
