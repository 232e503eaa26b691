#pragma once

namespace eng {
class SceneObject;
}

namespace Game::Map {

// What the level's mechanisms need of the tap-to-start overlay, filled by the
// overlay while it lives (the level flow's TapToStartLayout). With no overlay
// installed, pull-pins take no touch at all, as the game expects one to exist.
class ITapToStartState {
public:
    virtual ~ITapToStartState() = default;
    // The overlay is showing: the level waits for its start pin.
    virtual bool IsActive() const = 0;
    // The object of the pin chosen to start the level.
    virtual bool IsStartPin(const eng::SceneObject& pin) const = 0;
};

class TapToStartGate {
public:
    // The live overlay, or null. Not owned; the overlay uninstalls itself
    // (Install(nullptr)) before it dies.
    static ITapToStartState* Current() { return s_current; }
    static void Install(ITapToStartState* state) { s_current = state; }

    // Pull-pins: true when an overlay exists and is inactive, or when this
    // pin is its start pin.
    static bool PinMayBeTouched(const eng::SceneObject& pin)
    {
        return s_current != nullptr && (!s_current->IsActive() || s_current->IsStartPin(pin));
    }
    // Push pins, hose handles, the magnet button and the roulette take no
    // touch while the overlay is active (none installed counts as inactive).
    static bool OverlayActive() { return s_current != nullptr && s_current->IsActive(); }

private:
    static inline ITapToStartState* s_current = nullptr;
};

}  // namespace Game::Map
