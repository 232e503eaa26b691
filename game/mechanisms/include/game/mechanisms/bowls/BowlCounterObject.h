#pragma once

#include "eng/anim/Animator.h"
#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/ui/TextRenderer.h"

#include <cstdint>

namespace Game::Map {

// A bowl whose bottom doors open by themselves once countCollisions active
// balls have struck it; a number on the bowl counts down (red while closed,
// green once open). Logs "collision enter " on every contact.
class BowlCounterObject : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BowlCounterObject)
    static void Describe(eng::TypeBuilder<BowlCounterObject>& t);

    eng::Handle<eng::TextRenderer> counterText;
    eng::Handle<eng::Animator> counterTextAnimator;
    eng::Handle<eng::Animator> doorsAnimator;
    eng::Color closeColor{1.0f, 0.0f, 0.0f, 1.0f};
    eng::Color openColor{0.0f, 1.0f, 0.0f, 1.0f};

    std::int32_t CountCollisions() const { return countCollisions; }
    void SetCountCollisions(std::int32_t value);
    void UpdateCountCollisions(bool playSound);
    bool IsOpen() const { return isOpen; }

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    friend class eng::TypeBuilder<BowlCounterObject>;
    std::int32_t countCollisions = 10;
    bool isOpen = false;
};

}  // namespace Game::Map
