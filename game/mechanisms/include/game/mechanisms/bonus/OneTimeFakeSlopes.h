#pragma once

#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <string_view>

namespace Game::Mechanisms {

// Guide slopes of bonus levels that vanish for good once two active balls
// have passed them: the flag "BnsSlps" = 1 is stored (no flush) and from
// then on the slopes remove themselves as soon as they are created.
class OneTimeFakeSlopes : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(OneTimeFakeSlopes)
    static void Describe(eng::TypeBuilder<OneTimeFakeSlopes>&) {}

    static constexpr std::string_view PrefsKey = "BnsSlps";

    void Awake() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

private:
    std::int32_t ballsPassed = 0;
};

}  // namespace Game::Mechanisms
