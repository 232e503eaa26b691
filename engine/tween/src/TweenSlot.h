#pragma once

#include "eng/core/Object.h"
#include "eng/tween/AnimationCurve.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenSettings.h"
#include "eng/tween/TweenTypes.h"
#include "eng/tween/TweenValueTraits.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace eng {

inline constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

// Where a tween takes its ease from.
enum class EaseSource { Builtin, Curve, Function };

// One entry of a sequence's timeline, kept sorted by position.
struct SequenceItem {
    // A tween (index/generation name its slot) or, when callback is set, a callback.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    double position = 0.0;  // seconds into one loop of the sequence
    double span = 0.0;      // the tween's delay plus all its loops
    std::function<void()> callback;
};

// The pooled state of one tween or sequence. Times are seconds of the
// tween's update clock; elapsed excludes the delay and counts all loops.
struct TweenSlot {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;  // bumped when the slot is freed; never 0
    bool alive = false;
    bool isSequence = false;
    std::uint32_t parent = kNoParent;  // the sequence driving this tween

    // Play state.
    bool playing = true;
    bool primed = false;    // the outermost tween's first drive happened (From starts applied)
    bool prepared = false;  // start and end values known
    bool started = false;   // delay elapsed, OnStart ran
    bool completed = false;
    UpdateKind updateKind = UpdateKind::Scaled;
    // Bumped by every drive (update, jump) of an outermost tween; a drive
    // stops when a callback started another one (activeSerial differs).
    std::uint32_t moveSerial = 0;
    std::uint32_t activeSerial = 0;
    // Bumped when a callback is replaced, so a running callback is not put
    // back over its replacement.
    std::uint32_t callbackEdits = 0;

    // Timing.
    double delay = 0.0;
    double delayElapsed = 0.0;
    // One loop (a sequence: its timeline); the speed of a speed-based tween
    // until it starts.
    double duration = 0.0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    double elapsed = 0.0;
    bool speedBased = false;

    // Value (tweens only).
    TweenValueKind valueKind = TweenValueKind::Float;
    bool isFrom = false;
    bool relative = false;
    glm::vec4 input{0.0f};  // the value given at creation
    glm::vec4 startValue{0.0f};
    glm::vec4 endValue{0.0f};
    std::function<glm::vec4()> getter;
    std::function<void(const glm::vec4&)> setter;

    EaseSource easeSource = EaseSource::Builtin;
    Ease ease = TweenSettings::defaultEase;
    AnimationCurve curve;
    std::function<float(float)> easeFunction;

    HandleId link;
    bool hasIntId = false;
    int intId = 0;
    std::string stringId;  // used when not empty and hasIntId is false

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // Sequence.
    std::vector<SequenceItem> items;
    double lastTweenPosition = 0.0;
    std::int64_t sequenceLoop = 0;  // the loop the playhead is in
    double playhead = -1.0;         // position in the loop; -1 before a fresh loop's start

    bool Endless() const { return loops < 0; }
    double FullDuration() const
    {
        return Endless() ? std::numeric_limits<double>::infinity() : duration * loops;
    }
};

}  // namespace eng
