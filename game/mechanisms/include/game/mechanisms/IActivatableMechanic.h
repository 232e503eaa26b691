#pragma once

namespace Game::Mechanisms {

// How a mechanic button drives a mechanism: Init makes it button-driven
// (its touch collider off and, in most mechanisms, its colours greyed);
// Activate does what a tap on it would do.
class IActivatableMechanic {
public:
    virtual ~IActivatableMechanic() = default;
    virtual void Activate() = 0;
    virtual void Init() = 0;
};

}  // namespace Game::Mechanisms
