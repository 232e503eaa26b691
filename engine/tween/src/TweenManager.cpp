/*
 * Owns the tween slots and plays them. Update advances each root through its delay, Startup and
 * MoveTo, which writes a value for a plain tween or sweeps a sequence's playhead over its
 * children. Goto and Complete use the same path with fire off, so the callbacks passed over stay
 * silent. User code run on the way may kill or jump the tween being driven, so StillDriving is
 * checked after such steps and a false result unwinds the drive. Killed slots stay in memory until
 * the outermost BusyScope ends and Flush releases them, which keeps references on the stack valid.
 */
#include "eng/tween/TweenManager.h"

#include "TweenPool.h"
#include "TweenSlot.h"
#include "eng/core/Log.h"
#include "eng/tween/TweenSettings.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {
namespace {

constexpr std::string_view kChannel = "tween";
// Loop indices are clamped to this before converting from double.
constexpr double kMaxLoop = 1e15;

glm::quat ToQuat(const glm::vec4& v)
{
    // The glm constructor takes w first, while the vec4 carries it last.
    return glm::quat(v.w, v.x, v.y, v.z);
}

glm::vec4 FromQuat(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}

// Exact at both ends: e == 0 gives a, e == 1 gives b.
glm::vec4 Interpolate(TweenValueKind kind, const glm::vec4& a, const glm::vec4& b, float e)
{
    // Returning the end points directly avoids rounding and, for quaternions, the sign flip slerp
    // may apply to take the shorter way.
    if (e == 0.0f) {
        return a;
    }
    if (e == 1.0f) {
        return b;
    }
    if (kind == TweenValueKind::Quat) {
        return FromQuat(glm::slerp(ToQuat(a), ToQuat(b), e));
    }
    // An ease may leave the 0 to 1 range, and the value then overshoots: from 0 to 10 with e = 1.1
    // gives 11.
    return a * (1.0f - e) + b * e;
}

// value added to base; for quaternions, value composed after base.
glm::vec4 Combine(TweenValueKind kind, const glm::vec4& base, const glm::vec4& value)
{
    if (kind == TweenValueKind::Quat) {
        // The product turns by value in base's local axes; normalizing removes the rounding error
        // of the multiplication.
        return FromQuat(glm::normalize(ToQuat(base) * ToQuat(value)));
    }
    return base + value;
}

// In value units; degrees for quaternions.
double Distance(TweenValueKind kind, const glm::vec4& a, const glm::vec4& b)
{
    switch (kind) {
        case TweenValueKind::Float:
        case TweenValueKind::Int:
            return std::abs(static_cast<double>(b.x) - a.x);
        case TweenValueKind::Vec2:
            return glm::length(glm::vec2(b) - glm::vec2(a));
        case TweenValueKind::Vec3:
            return glm::length(glm::vec3(b) - glm::vec3(a));
        case TweenValueKind::Vec4:
            return glm::length(b - a);
        case TweenValueKind::Quat: {
            // A quaternion and its negative are the same rotation, hence the absolute value, and
            // the cap keeps rounding from pushing acos out of its domain. For a quarter turn the
            // dot product is about 0.707, acos gives 45 degrees and doubling gives 90.
            const float d = std::min(1.0f, std::abs(glm::dot(ToQuat(a), ToQuat(b))));
            return glm::degrees(2.0 * std::acos(static_cast<double>(d)));
        }
    }
    return 0.0;
}

// Where loop `loop` of an incremental tween from start to end begins.
glm::vec4 LoopStart(TweenValueKind kind, const glm::vec4& start, const glm::vec4& end, double loop)
{
    if (kind == TweenValueKind::Quat) {
        const glm::quat a = ToQuat(start);
        glm::quat delta = glm::normalize(ToQuat(end) * glm::inverse(a));
        // A negative w describes the long way round. Negating gives the same rotation by the
        // shorter way, as slerp takes it within a loop.
        if (delta.w < 0.0f) {
            delta = -delta;
        }
        const float angle = glm::angle(delta);
        // Without a rotation there is no meaningful axis to repeat the step about.
        if (angle == 0.0f) {
            return start;
        }
        const glm::quat step = glm::angleAxis(static_cast<float>(angle * loop), glm::axis(delta));
        return FromQuat(glm::normalize(step * a));
    }
    // From 2 to 5, loop 3 begins at 2 + 3 * 3 = 11.
    return start + (end - start) * static_cast<float>(loop);
}

double ClampTime(double t, double full)
{
    return std::clamp(t, 0.0, full);
}

// Reads the completed flag as well as the time, so a caller comparing before and after must take
// the old count before it updates the flag. Until completion the count stays at loops - 1 at most,
// even if rounding puts elapsed on the end.
std::int64_t LoopsDone(const TweenSlot& s, double elapsed)
{
    if (s.completed) {
        return s.loops;
    }
    if (!(s.duration > 0.0)) {
        return 0;
    }
    const double loops = std::floor(elapsed / s.duration);
    const double cap = s.Endless() ? kMaxLoop : static_cast<double>(s.loops - 1);
    return static_cast<std::int64_t>(std::clamp(loops, 0.0, cap));
}

float EaseAt(const TweenSlot& s, float t)
{
    switch (s.easeSource) {
        case EaseSource::Builtin:
            return Evaluate(s.ease, t);
        case EaseSource::Curve: {
            const float t0 = s.curve.startTime();
            const float t1 = s.curve.endTime();
            // The ease's 0 to 1 is stretched over the curve's own time range: with keys from 0.5
            // to 2.5, t = 0.25 reads the curve at 1.0. At t = 1 the end time is used as it is, so
            // rounding cannot miss the last key.
            return s.curve.Evaluate(t >= 1.0f ? t1 : t0 + (t1 - t0) * t);
        }
        case EaseSource::Function:
            return s.easeFunction(t);
    }
    return t;
}

// Sets the root's active drive for its lifetime: a nested drive of the same
// root (a callback jumping it) makes the outer one stop.
class DriveScope {
public:
    // Say the outer drive holds serial 5. A Goto from a callback raises both serials to 6, and on
    // its end restores the active one to 5 while moveSerial stays at 6. The mismatch is what tells
    // the outer drive to stop.
    explicit DriveScope(TweenSlot& root) : m_root(root), m_saved(root.activeSerial)
    {
        m_root.activeSerial = ++m_root.moveSerial;
    }
    ~DriveScope() { m_root.activeSerial = m_saved; }
    DriveScope(const DriveScope&) = delete;
    DriveScope& operator=(const DriveScope&) = delete;

private:
    TweenSlot& m_root;
    std::uint32_t m_saved;
};

}  // namespace

// Held wherever slots may die while references to them are in use. Scopes nest, and only the last
// one to end releases the dead slots.
class TweenManager::BusyScope {
public:
    explicit BusyScope(TweenManager& manager) : m_manager(manager) { ++m_manager.m_busy; }
    ~BusyScope()
    {
        if (--m_manager.m_busy == 0) {
            m_manager.Flush();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenManager& m_manager;
};

TweenManager::TweenManager() : m_pool(std::make_unique<TweenPool>()) {}

// Defined here because unique_ptr needs the complete TweenPool type to delete it.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Main()
{
    static TweenManager* main = new TweenManager();  // outlives static objects holding handles
    return *main;
}

void TweenManager::LogEmptyAccessor()
{
    LogError(kChannel, "tween not created: its getter or setter is empty");
}

TweenSlot& TweenManager::NewSlot()
{
    const std::uint32_t capacity = m_pool->Capacity();
    // Slot references are held across user code that may create tweens, so the playback code
    // relies on slots keeping their address when the pool grows.
    TweenSlot& s = m_pool->Acquire();
    if (m_pool->Capacity() != capacity) {
        // Every entry names a distinct slot in use, so these never grow in an update.
        m_roots.reserve(m_pool->Capacity());
        m_pendingFree.reserve(m_pool->Capacity());
    }
    s.alive = true;
    s.ease = TweenSettings::defaultEase;
    ++m_liveCount;
    // A new slot begins as a root. If it is made during Update, it lands beyond the count taken
    // there and waits for the next update.
    m_roots.push_back({s.index, s.generation});
    return s;
}

Tween TweenManager::CreateTween(TweenValueKind kind, std::function<glm::vec4()> getter,
                                std::function<void(const glm::vec4&)> setter, const glm::vec4& value,
                                float duration, bool from)
{
    if (!std::isfinite(duration) || duration < 0.0f) {
        LogWarning(kChannel, Str("tween duration ", duration,
                                 " is not a finite, non-negative number; playing it as 0"));
        duration = 0.0f;
    }
    TweenSlot& s = NewSlot();
    s.valueKind = kind;
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    // Whether this is the start or the end is settled in PrepareValues, once the current value is
    // read; the getter is not called at creation.
    s.input = value;
    s.isFrom = from;
    s.duration = duration;
    return Tween(this, s.index, s.generation);
}

Sequence TweenManager::CreateSequence()
{
    TweenSlot& s = NewSlot();
    s.isSequence = true;
    return Sequence(this, s.index, s.generation);
}

TweenSlot* TweenManager::Find(std::uint32_t index, std::uint32_t generation)
{
    if (index >= m_pool->Capacity()) {
        return nullptr;
    }
    TweenSlot& s = m_pool->At(index);
    // A killed slot stops resolving at once, though it is released later; the generation rejects
    // handles to an earlier tween in the same slot.
    return s.alive && s.generation == generation ? &s : nullptr;
}

const TweenSlot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const
{
    if (index >= m_pool->Capacity()) {
        return nullptr;
    }
    const TweenSlot& s = m_pool->At(index);
    return s.alive && s.generation == generation ? &s : nullptr;
}

// The parent is a bare index without a generation. That holds because killing a sequence kills its
// children in the same call.
TweenSlot& TweenManager::Root(TweenSlot& slot)
{
    TweenSlot* s = &slot;
    while (s->parent != kNoParent) {
        s = &m_pool->At(s->parent);
    }
    return *s;
}

// Counts sequences and the tweens inside them separately, not just roots.
std::size_t TweenManager::ActiveCount() const
{
    return m_liveCount;
}

// ---- Update and controls ----

void TweenManager::Update(UpdateKind kind, float deltaSeconds)
{
    if (m_updating) {
        LogError(kChannel, "TweenManager::Update called from inside a tween update; ignored");
        return;
    }
    double delta = deltaSeconds;
    if (!std::isfinite(delta) || delta < 0.0) {
        if (!m_warnedDelta) {
            LogWarning(kChannel,
                       Str("tween update with delta ", deltaSeconds, " s; read as 0 (logged once)"));
            m_warnedDelta = true;
        }
        delta = 0.0;
    }
    // Declared before the updating flag's scope, so it ends after it: Flush runs when the flag is
    // already clear.
    BusyScope busy(*this);
    struct UpdatingScope {
        bool& flag;
        explicit UpdatingScope(bool& f) : flag(f) { flag = true; }
        ~UpdatingScope() { flag = false; }
    } updating(m_updating);
    // The list may grow during the loop but not shrink, because Flush waits for the busy scope, so
    // these indices stay valid.
    const std::size_t count = m_roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenSlot* s = Find(m_roots[i]);
        if (s == nullptr || s->parent != kNoParent || s->updateKind != kind) {
            continue;
        }
        // Links are checked before the playing flag, so a paused tween also dies with its object.
        if (!LinksAlive(*s) || !s->playing) {
            continue;
        }
        AdvanceRoot(*s, delta);
    }
}

void TweenManager::AdvanceRoot(TweenSlot& s, double delta)
{
    DriveScope drive(s);
    // Runs before the delay is counted, so that a From tween shows its start value during the
    // delay.
    Prepare(s);
    if (!StillDriving(s)) {
        return;
    }
    if (!s.started) {
        s.delayElapsed += delta;
        if (s.delayElapsed < s.delay) {
            return;
        }
        // The part of the step beyond the delay goes into the motion. With a delay of 0.5, 0.45
        // already counted and a step of 0.1, the tween moves by 0.05.
        delta = s.delayElapsed - s.delay;
        s.delayElapsed = s.delay;
        Startup(s);
        if (!StillDriving(s)) {
            return;
        }
    }
    MoveTo(s, s.elapsed + delta, true);
    // A callback that jumped the tween back fails the first test, and the tween lives on.
    if (StillDriving(s) && s.completed) {
        KillSlot(s);
    }
}

void TweenManager::KillSlot(TweenSlot& s)
{
    if (!s.alive) {
        return;
    }
    BusyScope busy(*this);
    // Cleared before any callback runs, so a second kill from inside one returns early. Children
    // die next, and their onKill callbacks run before the sequence's own.
    s.alive = false;
    --m_liveCount;
    m_pendingFree.push_back(s.index);
    m_rootsDirty = true;
    if (s.isSequence) {
        for (const SequenceItem& item : s.items) {
            if (!item.callback) {
                if (TweenSlot* child = Find(item.index, item.generation)) {
                    KillSlot(*child);
                }
            }
        }
    }
    Fire(s, &TweenSlot::onKill);
}

void TweenManager::CompleteSlot(TweenSlot& s)
{
    if (s.parent != kNoParent) {
        LogWarning(kChannel, "Complete on a tween inside a sequence is refused: the sequence drives it");
        return;
    }
    BusyScope busy(*this);
    DriveScope drive(s);
    if (!StartForJump(s)) {
        return;
    }
    if (s.Endless()) {
        // Ends with the loop it is in.
        const std::int64_t current = s.isSequence ? s.sequenceLoop : LoopsDone(s, s.elapsed);
        // Turns the endless tween into one that ends with the current loop: with duration 2 and
        // elapsed 5 it is in loop 2, so loops becomes 3 and the jump goes to 6.
        s.loops = static_cast<int>(std::min<std::int64_t>(current + 1, std::numeric_limits<int>::max()));
    }
    // A call from inside onComplete finds the flag set already and must not fire that callback
    // again.
    const bool wasCompleted = s.completed;
    MoveTo(s, s.FullDuration(), false);
    if (!StillDriving(s)) {
        return;
    }
    if (!wasCompleted && !Fire(s, &TweenSlot::onComplete)) {
        return;
    }
    KillSlot(s);
}

// Brings a tween to the state a jump needs, counting its delay as fully passed and firing onStart
// if it had not started. On false the tween is dead or another jump has taken over, and the caller
// must leave it alone.
bool TweenManager::StartForJump(TweenSlot& s)
{
    if (!LinksAlive(s)) {
        return false;
    }
    Prepare(s);
    if (!StillDriving(s)) {
        return false;
    }
    if (!s.started) {
        s.delayElapsed = s.delay;
        Startup(s);
        if (!StillDriving(s)) {
            return false;
        }
    }
    return true;
}

void TweenManager::GotoSlot(TweenSlot& s, double time, bool andPlay)
{
    if (s.parent != kNoParent) {
        LogWarning(kChannel, "Goto on a tween inside a sequence is refused: the sequence drives it");
        return;
    }
    if (!std::isfinite(time)) {
        LogWarning(kChannel, Str("Goto(", time, "): not a finite time; ignored"));
        return;
    }
    BusyScope busy(*this);
    DriveScope drive(s);
    if (!StartForJump(s)) {
        return;
    }
    const bool wasCompleted = s.completed;
    // MoveTo clamps the time, so a negative one lands on the start and one past the end completes
    // the tween, which is then killed below.
    MoveTo(s, time, false);
    if (!StillDriving(s)) {
        return;
    }
    if (s.completed) {
        if (!wasCompleted && !Fire(s, &TweenSlot::onComplete)) {
            return;
        }
        KillSlot(s);
        return;
    }
    // Without andPlay the playing flag is left as it was; the jump does not pause.
    if (andPlay) {
        s.playing = true;
    }
}

int TweenManager::KillAll(bool complete)
{
    BusyScope busy(*this);
    int killed = 0;
    // Tweens created by callbacks during the loop lie beyond this count and survive.
    const std::size_t count = m_roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenSlot* s = Find(m_roots[i]);
        if (s == nullptr || s->parent != kNoParent) {
            continue;
        }
        if (complete) {
            CompleteSlot(*s);
        }
        // Does nothing if CompleteSlot already killed the tween, but still ends one whose
        // onComplete jumped it back. Children die with their sequence and are not counted.
        KillSlot(*s);
        ++killed;
    }
    return killed;
}

int TweenManager::KillWhere(const std::function<bool(const TweenSlot&)>& match, bool complete)
{
    BusyScope busy(*this);
    int killed = 0;
    const std::uint32_t capacity = m_pool->Capacity();
    // Walks the pool rather than the roots so that nested tweens can match too. They are killed
    // without completing, since only their sequence may move them.
    for (std::uint32_t i = 0; i < capacity; ++i) {
        TweenSlot& s = m_pool->At(i);
        if (!s.alive || !match(s)) {
            continue;
        }
        if (complete && s.parent == kNoParent) {
            CompleteSlot(s);
        }
        KillSlot(s);
        ++killed;
    }
    return killed;
}

int TweenManager::KillById(int id, bool complete)
{
    // The flag is tested because intId keeps its old number after a string id replaces it.
    return KillWhere([id](const TweenSlot& s) { return s.hasIntId && s.intId == id; }, complete);
}

int TweenManager::KillById(std::string_view id, bool complete)
{
    // An empty id would match every tween that was given no id at all.
    if (id.empty()) {
        return 0;
    }
    return KillWhere([&id](const TweenSlot& s) { return !s.hasIntId && s.stringId == id; }, complete);
}

int TweenManager::KillByLink(HandleId object, bool complete)
{
    // A null handle would match every tween without a link.
    if (object.IsNull()) {
        return 0;
    }
    return KillWhere([&object](const TweenSlot& s) { return s.link == object; }, complete);
}

// ---- Playback ----

bool TweenManager::LinksAlive(TweenSlot& slot)
{
    if (!slot.alive) {
        return false;
    }
    // Climbs from the slot to its root, because a dead link on an enclosing sequence also ends
    // what is inside it.
    for (TweenSlot* s = &slot;; s = &m_pool->At(s->parent)) {
        if (!s->link.IsNull() && Object::Resolve(s->link) == nullptr) {
            KillSlot(*s);  // takes slot with it when s is one of its sequences
            return false;
        }
        if (s->parent == kNoParent) {
            return true;
        }
    }
}

void TweenManager::Prepare(TweenSlot& s)
{
    if (s.primed) {
        return;
    }
    // Set before user getters and setters run, so a nested call cannot prepare the slot twice.
    // Tweens that are not From wait and read their values in Startup, after their delay.
    s.primed = true;
    if (!s.isSequence) {
        if (s.isFrom) {
            PrepareValues(s);
        }
        return;
    }
    // Backwards, so that the earliest From on a target leaves its start value.
    for (std::size_t i = s.items.size(); i-- > 0;) {
        // Take a target at 1 with a From 5 tween at position 0 and a From 9 tween at position 2.
        // The later one reads 1 and writes 9, then the earlier one reads 9 and writes 5, so
        // playback runs 5 to 9, then 9 to 1.
        const SequenceItem& item = s.items[i];
        if (item.callback) {
            continue;
        }
        if (TweenSlot* child = Find(item.index, item.generation)) {
            Prepare(*child);
        }
        if (!StillDriving(s)) {
            return;
        }
    }
}

void TweenManager::PrepareValues(TweenSlot& s)
{
    if (s.prepared || !LinksAlive(s)) {
        return;
    }
    const glm::vec4 current = s.getter();
    // With a current value of 10 and an input of 3, a relative tween runs from 10 to 13 and a
    // relative From tween from 13 to 10.
    if (s.isFrom) {
        s.endValue = current;
        s.startValue = s.relative ? Combine(s.valueKind, current, s.input) : s.input;
    } else {
        s.startValue = current;
        s.endValue = s.relative ? Combine(s.valueKind, current, s.input) : s.input;
    }
    s.prepared = true;
    if (s.isFrom) {
        s.setter(s.startValue);
    }
}

void TweenManager::Startup(TweenSlot& s)
{
    if (!s.isSequence) {
        PrepareValues(s);
        if (!s.alive) {
            return;
        }
        // Needs both end points, so it follows PrepareValues: a distance of 10 at speed 4 gives
        // 2.5 s. From here on duration holds seconds, and the flag is cleared to say so.
        if (s.speedBased) {
            const double speed = s.duration;
            if (speed > 0.0) {
                s.duration = Distance(s.valueKind, s.startValue, s.endValue) / speed;
            } else {
                LogWarning(kChannel, "speed-based tween with speed 0; it ends at once");
                s.duration = 0.0;
            }
            s.speedBased = false;
        }
    }
    // Checked after the speed conversion, which can itself yield 0. An endless sequence of length
    // 0 would never leave the loop in MoveSequence, as each pass ends at the time it began.
    if (s.Endless() && !(s.duration > 0.0)) {
        LogWarning(kChannel, "endless loops on a tween of duration 0; playing it once");
        s.loops = 1;
    }
    // Set before onStart, so a jump from that callback does not start the tween again.
    s.started = true;
    Fire(s, &TweenSlot::onStart);
}

void TweenManager::MoveTo(TweenSlot& s, double target, bool fire)
{
    if (s.isSequence) {
        MoveSequence(s, target, fire);
    } else {
        MoveLeaf(s, target, fire);
    }
}

void TweenManager::MoveLeaf(TweenSlot& s, double target, bool fire)
{
    if (!LinksAlive(s)) {
        return;
    }
    const double e0 = s.elapsed;
    const double e1 = ClampTime(target, s.FullDuration());
    const bool wasCompleted = s.completed;
    // Taken before elapsed and completed change below, as LoopsDone depends on the flag.
    const std::int64_t loops0 = LoopsDone(s, e0);
    s.elapsed = e1;
    s.completed = !s.Endless() && e1 >= s.FullDuration();
    // The value is written before the callbacks run, so they see the new state.
    ApplyLeaf(s);
    if (!fire || !StillDriving(s) || !Fire(s, &TweenSlot::onUpdate)) {
        return;
    }
    if (s.onStepComplete && e1 >= e0) {
        const std::int64_t loops1 = LoopsDone(s, e1);
        // Fires once for each loop end crossed: with duration 1, a step from 0.5 to 2.2 goes from
        // count 0 to 2 and fires twice. The final loop end is included because completion raises
        // the count to loops.
        for (std::int64_t k = wasCompleted ? loops1 : loops0; k < loops1; ++k) {
            if (!Fire(s, &TweenSlot::onStepComplete)) {
                return;
            }
        }
    }
    if (s.completed && !wasCompleted) {
        Fire(s, &TweenSlot::onComplete);
    }
}

void TweenManager::ApplyLeaf(TweenSlot& s)
{
    std::int64_t loop = 0;
    double progress = 0.0;
    // The end belongs to the last loop at full progress rather than to the start of a further one.
    // A Yoyo tween with 2 loops therefore ends in loop 1, runs backwards and lands on its start
    // value.
    if (s.completed) {
        loop = s.loops - 1;
        progress = 1.0;
    } else if (s.duration > 0.0) {
        loop = LoopsDone(s, s.elapsed);
        progress = std::clamp((s.elapsed - static_cast<double>(loop) * s.duration) / s.duration, 0.0, 1.0);
    }
    // Time is mirrored before the ease is applied, so a backward loop retraces the same curve
    // instead of easing afresh.
    const bool backwards = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float eased = EaseAt(s, static_cast<float>(backwards ? 1.0 - progress : progress));
    glm::vec4 value;
    if (s.loopType == LoopType::Incremental && loop > 0) {
        const double k = static_cast<double>(loop);
        value = Interpolate(s.valueKind, LoopStart(s.valueKind, s.startValue, s.endValue, k),
                            LoopStart(s.valueKind, s.startValue, s.endValue, k + 1.0), eased);
    } else {
        value = Interpolate(s.valueKind, s.startValue, s.endValue, eased);
    }
    s.setter(value);
}

void TweenManager::MoveSequence(TweenSlot& s, double target, bool fire)
{
    // Every move of a sequence comes through here: it picks the loop, sweeps the playhead through
    // it, and passes whole loops one at a time.
    if (!LinksAlive(s)) {
        return;
    }
    const double full = s.FullDuration();
    const double length = s.duration;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const double e1 = ClampTime(target, full);
    const bool wasCompleted = s.completed;
    if (e1 < s.elapsed && e1 < static_cast<double>(s.sequenceLoop) * length) {
        // Back into an earlier loop: replay silently from the start.
        RewindSlot(s);
        if (!StillDriving(s)) {
            return;
        }
        fire = false;
    }
    if (!fire && length > 0.0) {
        // A jump over whole loops goes straight to the loop of the target.
        const double lastLoop = s.Endless() ? kMaxLoop : static_cast<double>(s.loops - 1);
        const auto loop = static_cast<std::int64_t>(std::clamp(std::floor(e1 / length), 0.0, lastLoop));
        // The current and the next loop are reached by the ordinary walk below. With length 2, a
        // silent jump from loop 0 to time 11 sets loop 5 directly.
        if (loop > s.sequenceLoop + 1) {
            RewindChildren(s);
            if (!StillDriving(s)) {
                return;
            }
            s.sequenceLoop = loop;
            // A playhead below 0 lets a callback at position 0 count as not yet passed.
            s.playhead = -1.0;
            if (yoyo && loop % 2 == 1) {
                Sweep(s, -1.0, length, false);  // the end state a backward loop starts from
                if (!StillDriving(s)) {
                    return;
                }
            }
        }
    }
    for (;;) {
        const double loopStart = static_cast<double>(s.sequenceLoop) * length;
        const double loopEnd = loopStart + length;
        // The last loop keeps the sequence's end time, so reaching it does not open another loop.
        const bool lastLoop = !s.Endless() && s.sequenceLoop >= s.loops - 1;
        const bool backwards = yoyo && s.sequenceLoop % 2 == 1;
        if (lastLoop || e1 < loopEnd) {
            // With Yoyo, length 2 and a target of 3.5, loop 1 has a local time of 1.5 and the
            // playhead runs back from 2 to 0.5.
            const double local = std::clamp(e1 - loopStart, 0.0, length);
            Sweep(s, s.playhead, backwards ? length - local : local, fire);
            if (!StillDriving(s)) {
                return;
            }
            s.elapsed = e1;
            break;
        }
        Sweep(s, s.playhead, backwards ? 0.0 : length, fire);
        if (!StillDriving(s)) {
            return;
        }
        // Set before the callback, so Elapsed read inside it gives the loop boundary.
        s.elapsed = loopEnd;
        if (fire && !Fire(s, &TweenSlot::onStepComplete)) {
            return;
        }
        ++s.sequenceLoop;
        // A Yoyo loop continues from where the children stand; other loop types put them back to
        // their start first.
        if (!yoyo) {
            RewindChildren(s);
            if (!StillDriving(s)) {
                return;
            }
            s.playhead = -1.0;
        }
    }
    s.completed = !s.Endless() && e1 >= full;
    if (!fire || !Fire(s, &TweenSlot::onUpdate)) {
        return;
    }
    // The final loop leaves the walk through its break, so its onStepComplete is fired here, after
    // a single onUpdate for the whole move.
    if (s.completed && !wasCompleted) {
        if (!Fire(s, &TweenSlot::onStepComplete)) {
            return;
        }
        Fire(s, &TweenSlot::onComplete);
    }
}

void TweenManager::Sweep(TweenSlot& s, double from, double to, bool fire)
{
    const std::size_t count = s.items.size();
    if (to >= from) {
        for (std::size_t i = 0; i < count; ++i) {
            SequenceItem& item = s.items[i];
            // Items are sorted by position, so nothing after this one has been reached.
            if (item.position > to) {
                break;
            }
            if (item.callback) {
                // The playhead's old position is excluded and the new one included, so a callback
                // on the border fires once: at position 2, the sweep from 1 to 2 fires it and the
                // one from 2 to 3 does not. Backward sweeps use the same rule in their own
                // direction.
                if (fire && item.position > from && !Fire(s, item.callback)) {
                    return;
                }
                continue;
            }
            TweenSlot* child = Find(item.index, item.generation);
            if (child == nullptr || (item.position + item.span <= from && child->completed)) {
                continue;
            }
            // The time may lie past the child's end; the child clamps it and so lands on its final
            // value even after a large step.
            DriveChild(*child, to - item.position, fire);
            if (!StillDriving(s)) {
                return;
            }
        }
    } else {
        // In reverse order the earliest tween on a shared target writes last and decides its
        // value.
        for (std::size_t i = count; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.position > from) {
                continue;
            }
            if (item.callback) {
                if (fire && item.position >= to && item.position < from && !Fire(s, item.callback)) {
                    return;
                }
                continue;
            }
            TweenSlot* child = Find(item.index, item.generation);
            // A child that never started has nothing to undo, and one that ended before the new
            // playhead keeps its end value.
            if (child == nullptr || !child->started || item.position + item.span < to) {
                continue;
            }
            DriveChild(*child, to - item.position, fire);
            if (!StillDriving(s)) {
                return;
            }
        }
    }
    // Reached only by a finished sweep, so an aborted one does not overwrite the playhead a nested
    // jump has set.
    s.playhead = to;
}

void TweenManager::DriveChild(TweenSlot& child, double localTime, bool fire)
{
    // The delay is part of the child's span: at position 1 with delay 0.5, a playhead at 2 puts
    // the child at 0.5. A child already started accepts a negative time, which clamps to its
    // start.
    const double time = localTime - child.delay;
    if (!child.started) {
        if (time < 0.0) {
            return;
        }
        Startup(child);
        if (!StillDriving(child)) {
            return;
        }
    }
    MoveTo(child, time, fire);
}

void TweenManager::RewindChildren(TweenSlot& s)
{
    for (std::size_t i = s.items.size(); i-- > 0;) {
        const SequenceItem& item = s.items[i];
        if (item.callback) {
            continue;
        }
        TweenSlot* child = Find(item.index, item.generation);
        if (child != nullptr && child->started) {
            RewindSlot(*child);
        }
        if (!StillDriving(s)) {
            return;
        }
    }
}

// Returns to the first loop without firing callbacks. The started flag and the values read at the
// start are kept, so the replay covers the same range.
void TweenManager::RewindSlot(TweenSlot& s)
{
    if (s.isSequence) {
        RewindChildren(s);
        s.sequenceLoop = 0;
        s.playhead = -1.0;
    }
    s.elapsed = 0.0;
    s.completed = false;
    if (!s.isSequence && LinksAlive(s)) {
        ApplyLeaf(s);
    }
}

// True while the slot and its root live and no newer drive of that root has begun. Children ask
// their root, so a jump of the outer sequence stops work at every depth.
bool TweenManager::StillDriving(TweenSlot& s)
{
    if (!s.alive) {
        return false;
    }
    const TweenSlot& root = Root(s);
    return root.alive && root.moveSerial == root.activeSerial;
}

bool TweenManager::Fire(TweenSlot& s, std::function<void()> TweenSlot::*member)
{
    std::function<void()>& field = s.*member;
    if (field) {
        // Keeps the slot from being released if the callback kills it, as it is still used after
        // the call.
        BusyScope busy(*this);
        // Moved out while it runs, so that replacing this callback from inside
        // it cannot destroy the running function.
        std::function<void()> callback = std::move(field);
        // A moved-from std::function is in an unspecified state, so the field is emptied
        // explicitly; a nested drive then finds nothing to call again.
        field = nullptr;
        const std::uint32_t edits = s.callbackEdits;
        callback();
        if (s.callbackEdits == edits) {
            field = std::move(callback);
        }
    }
    return StillDriving(s);
}

bool TweenManager::Fire(TweenSlot& s, std::function<void()>& callback)
{
    {
        BusyScope busy(*this);
        callback();
    }
    return StillDriving(s);
}

void TweenManager::Flush()
{
    // The raised count keeps a kill triggered by a release from entering Flush again; its slot
    // joins the list, and this loop picks it up.
    ++m_busy;
    while (!m_pendingFree.empty()) {
        const std::uint32_t index = m_pendingFree.back();
        m_pendingFree.pop_back();
        m_pool->Release(m_pool->At(index));
    }
    if (m_rootsDirty) {
        m_rootsDirty = false;
        // Drops the entries of dead tweens and of those that have joined a sequence.
        std::erase_if(m_roots, [this](const SlotRef& ref) {
            const TweenSlot* s = Find(ref);
            return s == nullptr || s->parent != kNoParent;
        });
    }
    --m_busy;
}

// ---- Sequence building ----

void TweenManager::AddToSequence(TweenSlot& seq, TweenSlot& child, double position)
{
    if (&child == &seq) {
        LogWarning(kChannel, "a sequence cannot contain itself; not added");
        return;
    }
    if (child.parent != kNoParent) {
        LogWarning(kChannel, "tween is already inside a sequence; not added");
        return;
    }
    if (child.started) {
        LogWarning(kChannel, "tween has already started; not added to the sequence");
        return;
    }
    // A sequence needs a finite span for each child to know where its own loop ends.
    if (child.Endless()) {
        LogWarning(kChannel, "endless loops inside a sequence; the tween plays once");
        child.loops = 1;
    }
    // The distance is unknown until the child reads its values, but the sequence needs a length
    // now.
    if (child.speedBased) {
        LogWarning(kChannel,
                   "speed-based tween inside a sequence; its speed is read as a duration in seconds");
        child.speedBased = false;
    }
    child.parent = seq.index;
    // Delay time already counted as a root is discarded, since the sequence applies the delay from
    // the child's position.
    child.delayElapsed = 0.0;
    m_rootsDirty = true;
    m_pool->PrepareItems(seq);
    SequenceItem item;
    item.index = child.index;
    item.generation = child.generation;
    item.position = position;
    item.span = child.delay + child.FullDuration();
    // Inserting after equal positions keeps the order of the calls: into positions 0, 2 and 2, a
    // new item at 2 goes last.
    const auto at = std::upper_bound(seq.items.begin(), seq.items.end(), position,
                                     [](double p, const SequenceItem& i) { return p < i.position; });
    seq.items.insert(at, std::move(item));
    seq.lastTweenPosition = position;
    // Only grows: a 1 s tween inserted at 0 into a 5 s sequence leaves 5.
    seq.duration = std::max(seq.duration, position + child.delay + child.FullDuration());
}

void TweenManager::AddCallbackToSequence(TweenSlot& seq, double position, std::function<void()> callback)
{
    m_pool->PrepareItems(seq);
    SequenceItem item;
    item.position = position;
    item.callback = std::move(callback);
    const auto at = std::upper_bound(seq.items.begin(), seq.items.end(), position,
                                     [](double p, const SequenceItem& i) { return p < i.position; });
    seq.items.insert(at, std::move(item));
    // Leaves lastTweenPosition alone, so a later Join still refers to a tween and not to this
    // callback.
    seq.duration = std::max(seq.duration, position);
}

void TweenManager::ShiftSequence(TweenSlot& seq, double seconds)
{
    // Shifting every item by the same amount keeps the list sorted. Positions 0 and 2 with
    // duration 3, shifted by 1, become 1 and 3 with duration 4.
    for (SequenceItem& item : seq.items) {
        item.position += seconds;
    }
    seq.lastTweenPosition += seconds;
    seq.duration += seconds;
}

}  // namespace eng
