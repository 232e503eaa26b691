#pragma once

#include "eng/tween/Tween.h"

#include <functional>

namespace eng {

// A handle to a sequence: a timeline of tweens, intervals and callbacks that
// plays as one tween (its own delay, loops, update kind, controls and
// callbacks come from Tween). Build it before it starts: additions after its
// delay elapsed, or to a sequence that is itself inside a sequence, are
// refused with a log line. A tween added must not have started, nor be inside
// another sequence; from then on the sequence drives it (its own update kind
// and play state are ignored) until the sequence is killed, which kills it
// too. Tweens whose start overlaps run at the same time.
//
// Callbacks added with AppendCallback/InsertCallback run each time the
// playhead passes their time while playing (also backwards, in a Yoyo loop),
// not on jumps (Goto, Complete). Items are processed in order of their start
// time, in the order added among equal times.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence Append(Tween tween) const;
    // At the start of the tween last added with Append, Join or Insert (0 if
    // none).
    Sequence Join(Tween tween) const;
    // At the given second of the timeline (growing it when it ends later).
    Sequence Insert(float time, Tween tween) const;
    // Lengthens the timeline by seconds at its end.
    Sequence AppendInterval(float seconds) const;
    // Moves everything already added later by seconds.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float time, std::function<void()> callback) const;

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : Tween(manager, index, generation)
    {
    }
};

}  // namespace eng
