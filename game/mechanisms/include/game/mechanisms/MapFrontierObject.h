#pragma once

#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace Game::Mechanisms {

// A trigger at an edge of the map that takes what leaves the level out of
// play: active balls die there (announced, so completion sees the loss;
// back to the pool with pooling on, and their effect slot freed), water and
// lava drops are switched off silently. Side frontiers (onSide) act only
// while the level's borders are on.
class MapFrontierObject : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(MapFrontierObject)
    static void Describe(eng::TypeBuilder<MapFrontierObject>& t)
    {
        t.Field("onSide", &MapFrontierObject::onSide, false);
    }

    bool onSide = false;

    void Start() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

private:
    bool isOn = true;
};

}  // namespace Game::Mechanisms
