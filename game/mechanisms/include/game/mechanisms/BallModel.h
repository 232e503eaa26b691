#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>

namespace Game::Mechanisms {

// Marks a skin model object and the skin it shows (a ball type of the shop).
class BallModel : public eng::Component {
public:
    ENG_COMPONENT(BallModel)
    static void Describe(eng::TypeBuilder<BallModel>& t) { t.Field("ballType", &BallModel::ballType, 0); }
    std::int32_t ballType = 0;
};

}  // namespace Game::Mechanisms
