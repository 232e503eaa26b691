#pragma once

#include "game/core/AllViewDatabase.h"

#include <memory>
#include <string>

namespace Game::Views {

// The pictures of rewards: every item view plus the currency and booster
// icons (sprite keys). Read-only once built.
struct RewardViewDatabase {
    std::shared_ptr<const AllViewDatabase> views = std::make_shared<AllViewDatabase>();
    std::string softIcon;
    std::string hardIcon;
    std::string boosterPlantIcon;
    std::string newSoftIcon;
    std::string newHardIcon;

    const AllViewDatabase& AllViews() const { return *views; }
    const std::string& SoftIcon() const { return softIcon; }
    const std::string& HardIcon() const { return hardIcon; }
    const std::string& BoosterPlantIcon() const { return boosterPlantIcon; }
    const std::string& NewSoftIcon() const { return newSoftIcon; }
    const std::string& NewHardIcon() const { return newHardIcon; }
};

}  // namespace Game::Views
