#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>

namespace Game::Mechanisms {

// A correction of the level's ball count (balls that mechanisms will add or
// take); MapTools adds the sum of these to the count of listed balls.
class BallAmountModificator : public eng::Component {
public:
    ENG_COMPONENT(BallAmountModificator)
    static void Describe(eng::TypeBuilder<BallAmountModificator>& t)
    {
        t.Field("TotalLevelBallAmountChange", &BallAmountModificator::TotalLevelBallAmountChange, 0);
    }
    std::int32_t TotalLevelBallAmountChange = 0;
};

}  // namespace Game::Mechanisms
