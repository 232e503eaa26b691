#pragma once

#include "eng/core/Object.h"
#include "eng/tween/AnimationCurve.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class TweenManager;
struct TweenSlot;

// A weak, generation-checked reference to a tween or sequence owned by a
// TweenManager. It stays safe to use after the tween ended: every call on an
// ended tween (or a default-constructed handle) does nothing (a Set or On
// call logs a line), queries read false or 0. A handle must not outlive its
// manager. Main thread only.
//
// The Set and On methods return the handle so calls chain at creation:
//   manager.To(get, set, 1.0f, 0.5f).SetDelay(0.2f).SetEase(Ease::OutBack);
// Timing settings (delay, loops, speed, relative) are taken only before the
// tween starts (its delay elapsed) and not once it is inside a sequence; a
// late call is refused with a log line.
class Tween {
public:
    Tween() = default;

    // Seconds before the tween starts, in its update clock; inside a sequence
    // the delay is part of the tween's span.
    Tween SetDelay(float seconds) const;
    // Plays count loops in all; 0 and 1 play once, a negative count (-1) loops
    // until killed. Endless loops are refused inside a sequence (plays once).
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Replaces the ease (TweenSettings::defaultEase until then). A curve is
    // sampled over its key span: the first key at the tween's start, the last
    // at its end, its value as the eased progress. A function gets normalized
    // time in [0, 1] and returns eased progress. Ignored on sequences.
    Tween SetEase(Ease ease) const;
    Tween SetEase(AnimationCurve curve) const;
    Tween SetEase(std::function<float(float)> ease) const;
    // The duration given at creation becomes a speed in value units per
    // second (quaternions: degrees per second); the real duration follows from
    // the distance when the tween starts. Not inside sequences.
    Tween SetSpeedBased(bool speedBased = true) const;
    // To: the end becomes start + value. From: the start becomes end + value.
    // For quaternions "+" is the rotation composed on the right (q * value).
    Tween SetRelative(bool relative = true) const;
    // Kills the tween (OnKill runs, nothing completes) as soon as the object
    // is destroyed; checked before every getter or setter call, so neither
    // ever runs on a dead object. A null id removes the link.
    Tween SetLink(HandleId object) const;
    // An id for TweenManager::KillById; a tween has one id, setting either
    // kind replaces the other.
    Tween SetId(int id) const;
    Tween SetId(std::string id) const;
    // The clock that advances the tween (Scaled until then); a tween inside a
    // sequence follows its sequence.
    Tween SetUpdate(UpdateKind kind) const;

    // Callbacks run on the main thread inside Update (or inside the control
    // call that caused them). They may create, control and kill any tween,
    // this one included. Each replaces the previous callback of its kind.
    // OnStart: once, when the delay has elapsed and the start values are read.
    Tween OnStart(std::function<void()> callback) const;
    // After every update (not a jump) that applied the tween's value.
    Tween OnUpdate(std::function<void()> callback) const;
    // Each time a loop ends (also the last one, before OnComplete).
    Tween OnStepComplete(std::function<void()> callback) const;
    // When the tween reaches its end; a tween that is not inside a sequence
    // is then killed. Inside a sequence: each time the sequence plays it to
    // its end.
    Tween OnComplete(std::function<void()> callback) const;
    // When the tween is killed, for whatever reason (completed, Kill, link,
    // its sequence killed).
    Tween OnKill(std::function<void()> callback) const;

    // Controls. On a tween inside a sequence only Kill is allowed (the others
    // are refused with a log line): the sequence drives it.
    void Play() const;
    void Pause() const;
    // Inside a sequence: whether the outermost sequence plays.
    bool IsPlaying() const;
    // Not yet killed (a completed tween outside a sequence is killed).
    bool IsActive() const;
    // Jumps to the end (endless loops: the end of the current loop), applies
    // the end value, runs OnComplete, then kills the tween. A jump runs only
    // OnStart (of this tween and of the tweens of a sequence it starts) and
    // this tween's end callbacks; OnUpdate, OnStepComplete, the callbacks of
    // a sequence and the OnComplete of the tweens inside it are skipped.
    void Complete() const;
    // Stops the tween where it is; with complete (outside a sequence),
    // Complete() instead.
    void Kill(bool complete = false) const;
    // Seconds played since the delay ended, all loops counted.
    float Elapsed() const;
    // Seconds of one loop (a speed-based tween: 0 until it starts).
    float Duration() const;
    // Seconds of all loops; +infinity for endless loops.
    float FullDuration() const;
    int CompletedLoops() const;
    // Jumps to time (seconds after the delay, all loops counted; clamped; a
    // non-finite time is refused) and applies the value there, skipping the
    // delay; callbacks run as for Complete(). A sequence may jump backwards.
    // Reaching the end completes the tween as Complete() does.
    void Goto(float time, bool andPlay = false) const;

    bool IsNull() const { return m_manager == nullptr; }
    friend bool operator==(const Tween& a, const Tween& b)
    {
        return a.m_manager == b.m_manager && a.m_index == b.m_index && a.m_generation == b.m_generation;
    }

protected:
    Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : m_manager(manager), m_index(index), m_generation(generation)
    {
    }

    // The live slot, or null.
    TweenSlot* Resolve() const;
    // The live slot when the setting `what` may change it now (timing: not
    // after the start nor inside a sequence); otherwise null after a log line.
    TweenSlot* Editable(const char* what, bool timing) const;

private:
    friend class TweenManager;
    friend class Sequence;
    TweenManager* m_manager = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace eng
