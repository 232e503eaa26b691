#pragma once

namespace Game::Mechanisms {

// An ice coat on a ball: a blast breaks the ice instead of killing the ball.
// Implemented by the ice zone's effect on a frozen ball.
class IBallIceCoat {
public:
    virtual ~IBallIceCoat() = default;
    // True while the coat holds (an active effect).
    virtual bool IsCoatActive() const = 0;
    virtual void BreakIce() = 0;
    // A coated ball that floats is carried by liquid drops (and lava spares
    // it); one that does not sinks through them untouched.
    virtual bool ShouldFloatInLiquids() const { return false; }
};

}  // namespace Game::Mechanisms
