/*
 * Configures, controls and queries a tween through a light handle of manager, index and
 * generation. Each call looks the slot up afresh, so a handle to a dead tween does nothing or
 * reads as zero or false. Setters pass through Editable, which refuses timing changes once the
 * tween has started or joined a sequence. Playback jumps and kills are left to the manager, which
 * may run user callbacks and free the slot before returning.
 */
#include "eng/tween/Tween.h"

#include "TweenSlot.h"
#include "eng/core/Log.h"
#include "eng/tween/TweenManager.h"
#include "eng/tween/TweenSettings.h"

#include <cmath>
#include <limits>
#include <utility>

namespace eng {
namespace {

constexpr std::string_view kChannel = "tween";

bool IsNested(const TweenSlot& s)
{
    return s.parent != kNoParent;
}

}  // namespace

// The pointer is for immediate use: after a call that can run callbacks, resolve again, because
// the slot may have been released.
TweenSlot* Tween::Resolve() const
{
    return m_manager == nullptr ? nullptr : m_manager->Find(m_index, m_generation);
}

// With timing set, the call is limited to tweens that have neither started nor been nested: by
// then the value has been used, or a sequence has stored a span computed from it. Other settings
// can change at any time while the tween is active.
TweenSlot* Tween::Editable(const char* what, bool timing) const
{
    TweenSlot* s = Resolve();
    if (s == nullptr) {
        LogWarning(kChannel, Str(what, " on a tween that is not active; ignored"));
        return nullptr;
    }
    if (timing && (s->started || IsNested(*s))) {
        LogWarning(kChannel, Str(what, " after the tween started or joined a sequence; ignored"));
        return nullptr;
    }
    return s;
}

Tween Tween::SetDelay(float seconds) const
{
    if (TweenSlot* s = Editable("SetDelay", true)) {
        if (!std::isfinite(seconds) || seconds < 0.0f) {
            LogWarning(kChannel, Str("SetDelay(", seconds, "): not a finite, non-negative time; using 0"));
            seconds = 0.0f;
        }
        s->delay = seconds;
    }
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const
{
    if (TweenSlot* s = Editable("SetLoops", true)) {
        if (type != LoopType::Restart && type != LoopType::Yoyo && type != LoopType::Incremental) {
            LogWarning(kChannel,
                       Str("SetLoops: unknown loop type ", static_cast<int>(type), "; using Restart"));
            type = LoopType::Restart;
        }
        // Negative counts collapse to -1, the endless marker, and 0 becomes 1: SetLoops(-5) stores
        // -1 and SetLoops(0) stores 1.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetEase(Ease ease) const
{
    if (TweenSlot* s = Editable("SetEase", false)) {
        const int value = static_cast<int>(ease);
        if (value < 0 || value >= kEaseCount) {
            LogWarning(kChannel, Str("SetEase: unknown ease ", value, "; using the default ease"));
            ease = TweenSettings::defaultEase;
        }
        // Just one ease source is kept, so the function and curve of an earlier call are dropped.
        // A running tween picks up the new ease the next time its value is written.
        s->easeSource = EaseSource::Builtin;
        s->ease = ease;
        s->easeFunction = nullptr;
        s->curve.Clear();
    }
    return *this;
}

Tween Tween::SetEase(AnimationCurve curve) const
{
    if (curve.empty()) {
        LogWarning(kChannel, "SetEase: the curve has no keys; using Linear");
        return SetEase(Ease::Linear);
    }
    if (TweenSlot* s = Editable("SetEase", false)) {
        s->easeSource = EaseSource::Curve;
        s->curve = std::move(curve);
        s->easeFunction = nullptr;
    }
    return *this;
}

Tween Tween::SetEase(std::function<float(float)> ease) const
{
    // Calling an empty std::function throws, so it is replaced here before playback can reach it.
    if (!ease) {
        LogWarning(kChannel, "SetEase: the ease function is empty; using the default ease");
        return SetEase(TweenSettings::defaultEase);
    }
    if (TweenSlot* s = Editable("SetEase", false)) {
        s->easeSource = EaseSource::Function;
        s->easeFunction = std::move(ease);
        s->curve.Clear();
    }
    return *this;
}

// Makes the duration count as a speed in value units per second until the tween starts and the
// distance is known. A sequence has no distance of its own to divide.
Tween Tween::SetSpeedBased(bool speedBased) const
{
    if (TweenSlot* s = Editable("SetSpeedBased", true)) {
        if (s->isSequence) {
            LogWarning(kChannel, "SetSpeedBased on a sequence; ignored");
        } else {
            s->speedBased = speedBased;
        }
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const
{
    if (TweenSlot* s = Editable("SetRelative", true)) {
        if (s->isSequence) {
            // A From tween reads its values on its first update, even while its delay is running,
            // so it can be prepared without having started. Its end points are already computed by
            // then, and changing the flag would not move them.
            LogWarning(kChannel, "SetRelative on a sequence; ignored");
        } else if (s->prepared) {
            LogWarning(kChannel, "SetRelative after the tween read its values; ignored");
        } else {
            s->relative = relative;
        }
    }
    return *this;
}

// The manager checks the link before it drives the tween and kills the tween once the object no
// longer resolves. A null handle means no link.
Tween Tween::SetLink(HandleId object) const
{
    if (TweenSlot* s = Editable("SetLink", false)) {
        s->link = object;
    }
    return *this;
}

Tween Tween::SetId(int id) const
{
    if (TweenSlot* s = Editable("SetId", false)) {
        // The flag decides which of the two ids counts, so a tween answers to a number or to a
        // string, not both.
        s->hasIntId = true;
        s->intId = id;
        s->stringId.clear();
    }
    return *this;
}

Tween Tween::SetId(std::string id) const
{
    if (TweenSlot* s = Editable("SetId", false)) {
        s->hasIntId = false;
        s->stringId = std::move(id);
    }
    return *this;
}

// Update compares this on root tweens only; inside a sequence the root's kind decides.
Tween Tween::SetUpdate(UpdateKind kind) const
{
    if (TweenSlot* s = Editable("SetUpdate", false)) {
        if (kind != UpdateKind::Scaled && kind != UpdateKind::Unscaled && kind != UpdateKind::Fixed) {
            LogWarning(kChannel,
                       Str("SetUpdate: unknown update kind ", static_cast<int>(kind), "; using Scaled"));
            kind = UpdateKind::Scaled;
        }
        s->updateKind = kind;
    }
    return *this;
}

namespace {

Tween SetCallback(const Tween& tween, TweenSlot* s, std::function<void()> TweenSlot::*member,
                  std::function<void()> callback)
{
    if (s != nullptr) {
        s->*member = std::move(callback);
        ++s->callbackEdits;
    }
    return tween;
}

}  // namespace

// Fires from Startup, once the delay has passed. Rewinding leaves the tween started, so loops and
// replays do not fire it again.
Tween Tween::OnStart(std::function<void()> callback) const
{
    return SetCallback(*this, Editable("OnStart", false), &TweenSlot::onStart, std::move(callback));
}

// Fires after the new value has been written, but not for jumps by Goto or Complete.
Tween Tween::OnUpdate(std::function<void()> callback) const
{
    return SetCallback(*this, Editable("OnUpdate", false), &TweenSlot::onUpdate, std::move(callback));
}

Tween Tween::OnStepComplete(std::function<void()> callback) const
{
    return SetCallback(*this, Editable("OnStepComplete", false), &TweenSlot::onStepComplete,
                       std::move(callback));
}

Tween Tween::OnComplete(std::function<void()> callback) const
{
    return SetCallback(*this, Editable("OnComplete", false), &TweenSlot::onComplete, std::move(callback));
}

// Fires when the tween is already dead, so its handle no longer resolves inside the callback.
Tween Tween::OnKill(std::function<void()> callback) const
{
    return SetCallback(*this, Editable("OnKill", false), &TweenSlot::onKill, std::move(callback));
}

void Tween::Play() const
{
    if (TweenSlot* s = Resolve()) {
        if (IsNested(*s)) {
            LogWarning(kChannel, "Play on a tween inside a sequence is refused: the sequence drives it");
            return;
        }
        s->playing = true;
    }
}

void Tween::Pause() const
{
    if (TweenSlot* s = Resolve()) {
        if (IsNested(*s)) {
            LogWarning(kChannel, "Pause on a tween inside a sequence is refused: the sequence drives it");
            return;
        }
        s->playing = false;
    }
}

// A nested tween's own flag is not used for playback, so the answer comes from the outermost
// sequence.
bool Tween::IsPlaying() const
{
    TweenSlot* s = Resolve();
    return s != nullptr && m_manager->Root(*s).playing;
}

bool Tween::IsActive() const
{
    return Resolve() != nullptr;
}

void Tween::Complete() const
{
    if (TweenSlot* s = Resolve()) {
        m_manager->CompleteSlot(*s);
    }
}

void Tween::Kill(bool complete) const
{
    TweenSlot* s = Resolve();
    if (s == nullptr) {
        return;
    }
    // A nested tween cannot be completed by itself, so the request is dropped here and the tween
    // is just killed, without the warning CompleteSlot would log.
    if (complete && !IsNested(*s)) {
        m_manager->CompleteSlot(*s);
        s = Resolve();  // freed by now unless OnComplete jumped it back
        if (s == nullptr) {
            return;
        }
    }
    m_manager->KillSlot(*s);
}

float Tween::Elapsed() const
{
    const TweenSlot* s = Resolve();
    return s == nullptr ? 0.0f : static_cast<float>(s->elapsed);
}

// Until a speed-based tween starts, the field holds a speed rather than seconds, so 0 is returned.
float Tween::Duration() const
{
    const TweenSlot* s = Resolve();
    return s == nullptr || s->speedBased ? 0.0f : static_cast<float>(s->duration);
}

float Tween::FullDuration() const
{
    const TweenSlot* s = Resolve();
    return s == nullptr || s->speedBased ? 0.0f : static_cast<float>(s->FullDuration());
}

int Tween::CompletedLoops() const
{
    const TweenSlot* s = Resolve();
    if (s == nullptr) {
        return 0;
    }
    // The count below stops at loops - 1, so the last loop is counted only by this flag. With
    // duration 2 and 3 loops, elapsed 5 gives floor(2.5) = 2, and reaching 6 completes the tween
    // and gives 3.
    if (s->completed) {
        return s->loops;
    }
    if (!(s->duration > 0.0)) {
        return 0;
    }
    const double loops = std::floor(s->elapsed / s->duration);
    // An endless tween has no last loop; its cap only keeps the cast to int in range.
    const double cap = s->Endless() ? std::numeric_limits<int>::max() : s->loops - 1;
    return static_cast<int>(std::clamp(loops, 0.0, cap));
}

void Tween::Goto(float time, bool andPlay) const
{
    if (TweenSlot* s = Resolve()) {
        m_manager->GotoSlot(*s, time, andPlay);
    }
}

}  // namespace eng
