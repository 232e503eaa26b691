#pragma once

#include "eng/core/Object.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/Tween.h"
#include "eng/tween/TweenTypes.h"
#include "eng/tween/TweenValueTraits.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class TweenPool;
struct TweenSlot;

// Owns every tween and sequence in pooled storage and advances them. A tween
// plays from its creation on (its first update is the next Update of its
// kind) and is killed when it completes. Values are read and written only
// through the getter and setter given at creation: the start value is read
// when the delay has elapsed (a From tween reads its end and applies its start
// at its first update, or its outermost sequence's first update, so a delayed
// From shows the start value while waiting). Int values are rounded before the
// setter; quaternions are slerped along the shortest arc.
//
// The frame loop calls Update(UpdateKind::Scaled, Time::deltaTime) and
// Update(UpdateKind::Unscaled, Time::unscaledDeltaTime) once per frame, and
// Update(UpdateKind::Fixed, Time::fixedDeltaTime) after every physics step.
//
// Creating a tween allocates (its callbacks are stored then); updating
// allocates nothing once the pool has grown to the number of live tweens.
// Main thread only.
class TweenManager {
public:
    TweenManager();
    // Drops every tween without running its callbacks.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the running engine, driven by the frame loop. Never
    // destroyed, so callbacks may outlive static objects safely.
    static TweenManager& Main();

    // Tweens the value seen through getter/setter to endValue over duration
    // seconds. The value type comes from the getter's return type: float, int,
    // glm::vec2, glm::vec3, glm::vec4 (colours) or glm::quat. A negative or
    // non-finite duration is logged and plays as 0 (the end value at the first
    // update). An empty getter or setter (null function pointer, empty
    // std::function) is logged and gives a null handle.
    template <class Getter, class Setter, class T = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
    requires TweenableValue<T> && std::is_invocable_v<Setter&, T> Tween
    To(Getter getter, Setter setter, const std::type_identity_t<T>& endValue, float duration)
    {
        return Create<T>(std::move(getter), std::move(setter), endValue, duration, false);
    }

    // Tweens from startValue to the value the getter reads at the tween's
    // first update.
    template <class Getter, class Setter, class T = std::remove_cvref_t<std::invoke_result_t<Getter&>>>
    requires TweenableValue<T> && std::is_invocable_v<Setter&, T> Tween
    From(Getter getter, Setter setter, const std::type_identity_t<T>& startValue, float duration)
    {
        return Create<T>(std::move(getter), std::move(setter), startValue, duration, true);
    }

    // An empty sequence; it plays as soon as it is updated, so build it in
    // the same frame.
    Sequence CreateSequence();

    // Advances every playing tween of this kind (not inside a sequence) by
    // deltaSeconds, in creation order. Tweens created during the call first
    // move in the next call; killed ones stop at once. A negative or
    // non-finite delta is logged once and read as 0. A call from a callback
    // of a running Update is refused with a log line.
    void Update(UpdateKind kind, float deltaSeconds);

    // Kill the matching live tweens and return how many matched. KillAll
    // matches every tween not inside a sequence (a sequence takes its contents
    // with it; tweens created by callbacks during the call are kept). The
    // others match tweens inside sequences too; those are just killed and
    // their sequence plays on without them. With complete, a tween not inside
    // a sequence completes first (its OnComplete runs before OnKill).
    int KillAll(bool complete = false);
    int KillById(int id, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    // The tweens linked to this object (SetLink).
    int KillByLink(HandleId object, bool complete = false);

    // Live tweens and sequences, those inside sequences included.
    std::size_t ActiveCount() const;

private:
    friend class Tween;
    friend class Sequence;
    struct SlotRef {
        std::uint32_t index;
        std::uint32_t generation;
    };
    // Keeps frees of killed slots (and their callbacks) until no manager code
    // is on the stack, so a callback can kill its own tween.
    class BusyScope;

    // True for a null function pointer or an empty std::function: accessors
    // that could never be called.
    template <class F>
    static bool IsEmptyCallable(const F& f)
    {
        if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
            return f == nullptr;
        } else if constexpr (requires { typename F::result_type; } &&
                             std::is_constructible_v<bool, const F&>) {
            return !static_cast<bool>(f);
        } else {
            return false;
        }
    }
    template <class T, class Getter, class Setter>
    Tween Create(Getter getter, Setter setter, const T& value, float duration, bool from)
    {
        using Traits = TweenValueTraits<T>;
        if (IsEmptyCallable(getter) || IsEmptyCallable(setter)) {
            LogEmptyAccessor();
            return Tween();
        }
        return CreateTween(
            Traits::kKind,
            [g = std::move(getter)]() mutable { return Traits::Pack(static_cast<T>(std::invoke(g))); },
            [s = std::move(setter)](const glm::vec4& v) mutable { std::invoke(s, Traits::Unpack(v)); },
            Traits::Pack(value), duration, from);
    }
    Tween CreateTween(TweenValueKind kind, std::function<glm::vec4()> getter,
                      std::function<void(const glm::vec4&)> setter, const glm::vec4& value, float duration,
                      bool from);
    TweenSlot& NewSlot();
    static void LogEmptyAccessor();

    // The live slot a handle names, or null.
    TweenSlot* Find(std::uint32_t index, std::uint32_t generation);
    const TweenSlot* Find(std::uint32_t index, std::uint32_t generation) const;
    TweenSlot* Find(const SlotRef& ref) { return Find(ref.index, ref.generation); }
    TweenSlot& Root(TweenSlot& slot);

    // Controls behind the handles.
    void KillSlot(TweenSlot& slot);
    void CompleteSlot(TweenSlot& slot);
    void GotoSlot(TweenSlot& slot, double time, bool andPlay);
    // Readies an outermost tween for a jump (Complete, Goto) inside its
    // BusyScope and DriveScope: checks its links, prepares it and starts it
    // with its delay skipped. False when the jump must stop: the tween was
    // killed or a callback took it over.
    bool StartForJump(TweenSlot& slot);
    void AddToSequence(TweenSlot& sequence, TweenSlot& child, double position);
    void AddCallbackToSequence(TweenSlot& sequence, double position, std::function<void()> callback);
    void ShiftSequence(TweenSlot& sequence, double seconds);
    int KillWhere(const std::function<bool(const TweenSlot&)>& match, bool complete);

    // Playback.
    void AdvanceRoot(TweenSlot& slot, double delta);
    // False, after killing the linked tween, when the slot or one of the
    // sequences around it is linked to a destroyed object.
    bool LinksAlive(TweenSlot& slot);
    // First drive of an outermost tween: its From tweens (its own value or
    // those in its sequences) read their end and apply their start.
    void Prepare(TweenSlot& slot);
    void PrepareValues(TweenSlot& slot);
    // The delay has elapsed: values read, speed turned into a duration, OnStart.
    void Startup(TweenSlot& slot);
    // Moves a started tween's playhead to target (clamped to its duration)
    // and applies values; fire is false for jumps, which skip callbacks.
    void MoveTo(TweenSlot& slot, double target, bool fire);
    void MoveLeaf(TweenSlot& slot, double target, bool fire);
    void MoveSequence(TweenSlot& slot, double target, bool fire);
    // Moves a sequence's playhead inside one loop (from -1: a fresh loop),
    // driving the items passed over: in order forwards, reversed backwards.
    void Sweep(TweenSlot& slot, double from, double to, bool fire);
    void DriveChild(TweenSlot& child, double localTime, bool fire);
    // Back to time 0 with the start values applied (a Restart loop, a jump back).
    void RewindChildren(TweenSlot& slot);
    void RewindSlot(TweenSlot& slot);
    void ApplyLeaf(TweenSlot& slot);
    // Runs one of the slot's callbacks; false when the code that called it
    // must stop driving the slot (it was killed or jumped by the callback).
    bool Fire(TweenSlot& slot, std::function<void()> TweenSlot::*callback);
    bool Fire(TweenSlot& slot, std::function<void()>& callback);
    bool StillDriving(TweenSlot& slot);
    void Flush();

    std::unique_ptr<TweenPool> m_pool;
    std::vector<SlotRef> m_roots;  // creation order; compacted when nothing runs
    std::vector<std::uint32_t> m_pendingFree;
    std::size_t m_liveCount = 0;
    int m_busy = 0;
    bool m_updating = false;
    bool m_rootsDirty = false;
    bool m_warnedDelta = false;
};

}  // namespace eng
