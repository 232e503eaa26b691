#pragma once

#include "game/core/BallEffectDatabase.h"
#include "game/core/BallViewDatabase.h"
#include "game/core/PinViewDatabase.h"
#include "game/core/PlantViewDatabase.h"

#include <memory>

namespace Game::Views {

// The view databases of plants, balls, pins and ball effects together.
// Never null: a database missing from the data is empty. Read-only once built.
struct AllViewDatabase {
    std::shared_ptr<const PlantViewDatabase> plants = std::make_shared<PlantViewDatabase>();
    std::shared_ptr<const BallViewDatabase> balls = std::make_shared<BallViewDatabase>();
    std::shared_ptr<const PinViewDatabase> pins = std::make_shared<PinViewDatabase>();
    std::shared_ptr<const BallEffectDatabase> ballEffects = std::make_shared<BallEffectDatabase>();

    const PlantViewDatabase& Plants() const { return *plants; }
    const BallViewDatabase& Balls() const { return *balls; }
    const PinViewDatabase& Pins() const { return *pins; }
    const BallEffectDatabase& BallEffects() const { return *ballEffects; }
};

}  // namespace Game::Views
