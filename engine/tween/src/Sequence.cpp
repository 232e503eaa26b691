/*
 * Adds tweens, gaps and callbacks to a sequence's timeline. Each call resolves the handle, makes
 * sure the layout may still change, and then edits the slot or passes it to the manager. Rejected
 * input is logged and leaves the timeline as it was, and the handle is returned either way so that
 * calls chain.
 */
#include "eng/tween/Sequence.h"

#include "TweenSlot.h"
#include "eng/core/Log.h"
#include "eng/tween/TweenManager.h"

#include <cmath>
#include <utility>

namespace eng {
namespace {

constexpr std::string_view kChannel = "tween";

// A finite, non-negative time, or 0 after a log line.
double ValidTime(const char* what, float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        LogWarning(kChannel, Str(what, "(", seconds, "): not a finite, non-negative time; using 0"));
        return 0.0;
    }
    return seconds;
}

// The layout is fixed once playback starts or the sequence is nested, because the enclosing
// sequence stored this one's span when it was added and does not measure it again.
TweenSlot* EditableSequence(TweenSlot* s, const char* what)
{
    if (s == nullptr) {
        LogWarning(kChannel, Str(what, " on a sequence that is not active; ignored"));
        return nullptr;
    }
    if (s->started || s->parent != kNoParent) {
        LogWarning(kChannel,
                   Str(what, " on a sequence that has started or is inside another sequence; ignored"));
        return nullptr;
    }
    return s;
}

}  // namespace

Sequence Sequence::Append(Tween tween) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "Append")) {
        // The managers are compared first, since an index and generation mean something only in
        // the pool they came from.
        if (TweenSlot* child = tween.m_manager == m_manager ? tween.Resolve() : nullptr) {
            m_manager->AddToSequence(*s, *child, s->duration);
        } else {
            LogWarning(kChannel,
                       "Append: the tween is not active (or belongs to another manager); not added");
        }
    }
    return *this;
}

// Starts together with the tween added last. With A (2 s) appended at 0 and B (1 s) at 2, joining
// a 3 s tween puts it at 2 and extends the duration to 5. Intervals and callbacks in between do
// not move that point, but Insert does.
Sequence Sequence::Join(Tween tween) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "Join")) {
        if (TweenSlot* child = tween.m_manager == m_manager ? tween.Resolve() : nullptr) {
            m_manager->AddToSequence(*s, *child, s->lastTweenPosition);
        } else {
            LogWarning(kChannel, "Join: the tween is not active (or belongs to another manager); not added");
        }
    }
    return *this;
}

Sequence Sequence::Insert(float time, Tween tween) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "Insert")) {
        if (TweenSlot* child = tween.m_manager == m_manager ? tween.Resolve() : nullptr) {
            m_manager->AddToSequence(*s, *child, ValidTime("Insert", time));
        } else {
            LogWarning(kChannel,
                       "Insert: the tween is not active (or belongs to another manager); not added");
        }
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "AppendInterval")) {
        // A gap has no item of its own; the longer duration alone pushes back the next Append.
        s->duration += ValidTime("AppendInterval", seconds);
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "PrependInterval")) {
        m_manager->ShiftSequence(*s, ValidTime("PrependInterval", seconds));
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "AppendCallback")) {
        // An item without a function is treated as a tween, so an empty callback must not be
        // stored.
        if (!callback) {
            LogWarning(kChannel, "AppendCallback: the callback is empty; not added");
        } else {
            m_manager->AddCallbackToSequence(*s, s->duration, std::move(callback));
        }
    }
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> callback) const
{
    if (TweenSlot* s = EditableSequence(Resolve(), "InsertCallback")) {
        if (!callback) {
            LogWarning(kChannel, "InsertCallback: the callback is empty; not added");
        } else {
            m_manager->AddCallbackToSequence(*s, ValidTime("InsertCallback", time), std::move(callback));
        }
    }
    return *this;
}

}  // namespace eng
