/*
 * Keeps each routine in a slot of m_records and walks m_order to resume them in start order. Start
 * fills a slot and runs the body; each co_await comes back through Await, which records the wait,
 * and a later pass tests it with IsReady and calls Resume. Ended and stopped routines both leave
 * through Finish, which destroys the frame, frees the slot and may resume a waiting parent.
 * Bodies, conditions and frame destructors can call back in and grow m_records, so records are
 * looked up again by index after such calls.
 */
#include "eng/routine/RoutineScheduler.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

namespace eng {
namespace {

constexpr const char* kChannel = "routine";

bool OwnerIsDead(HandleId owner)
{
    return !owner.IsNull() && Object::Resolve(owner) == nullptr;
}

}  // namespace

RoutineScheduler::RoutineScheduler()
{
    // Room for the routines a busy level runs at once (every ball of a pile
    // waiting out its activation delay), so starting them in play does not
    // grow these lists.
    constexpr std::size_t kExpectedRoutines = 256;
    m_records.reserve(kExpectedRoutines);
    m_freeSlots.reserve(kExpectedRoutines);
    m_order.reserve(2 * kExpectedRoutines);
    // Occupies slot 0, so the first routine gets index 1.
    m_records.emplace_back();
}

RoutineScheduler::~RoutineScheduler()
{
    StopEverything();
}

RoutineScheduler& RoutineScheduler::Main()
{
    // Leaked on purpose: frames pending at exit may reference objects that
    // static destruction has already taken down.
    static RoutineScheduler* instance = new RoutineScheduler();
    return *instance;
}

RoutineHandle RoutineScheduler::Start(Routine routine, HandleId owner)
{
    return StartWith(std::move(routine), owner, {});
}

RoutineHandle RoutineScheduler::StartNested(Routine routine, std::uint32_t parentIndex)
{
    Record& parent = m_records[parentIndex];
    // A stopped parent still runs until its next co_await, and this may be that one. The null
    // handle returned here does not let it go on: Await checks the stopped flag first and suspends
    // it.
    if (parent.stopped) {
        return {};  // the nested routine's frame is destroyed with the parameter
    }
    parent.hasNested = true;
    const HandleId owner = parent.owner;
    // The parent's generation goes into the handle, so a later routine in the same slot is not
    // mistaken for the parent. The arguments are built before StartWith can grow m_records and
    // leave the parent reference dangling.
    return StartWith(std::move(routine), owner, RoutineHandle(this, parentIndex, parent.generation));
}

RoutineHandle RoutineScheduler::StartWith(Routine routine, HandleId owner, RoutineHandle parent)
{
    if (!routine.IsValid()) {
        LogWarning(kChannel,
                   "Start was given an empty routine (default-constructed, moved from or already "
                   "started); nothing runs");
        return {};
    }
    if (OwnerIsDead(owner)) {
        LogWarning(kChannel, "a routine was started for an owner that is already destroyed; it does not run");
        return {};
    }
    std::uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_records.size());
        m_records.emplace_back();
    }
    Record& r = m_records[index];
    // From here the slot owns the frame and Finish destroys it. The generation is left alone
    // because ReleaseSlot has already advanced it for a reused slot.
    r.coroutine = routine.Release();
    r.owner = owner;
    r.parent = parent;
    r.awaited = {};
    r.condition = nullptr;
    r.wait = RoutineWaitKind::None;
    r.live = true;
    r.stopped = false;
    r.running = false;
    r.hasNested = false;
    r.coroutine.promise().m_scheduler = this;
    r.coroutine.promise().m_index = index;
    const RoutineHandle handle(this, index, r.generation);
    // Starting and stopping between passes would otherwise let dead entries pile up. 17 stale
    // entries out of 33 are removed (34 > 33), but out of 34 they stay. No compaction while a loop
    // walks the list, since its index would then skip entries.
    if (m_walking == 0 && m_staleEntries > 16 && m_staleEntries * 2 > m_order.size()) {
        CompactOrder();
    }
    m_order.push_back({index, r.generation});
    ++m_count;
    // The entry is already in m_order, so anything the body starts comes after it. The handle was
    // built beforehand because the body may end here and its slot move on to another generation.
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& routine) const
{
    if (routine.m_scheduler != this) {
        return routine.m_scheduler != nullptr && routine.m_scheduler->IsRunning(routine);
    }
    // Besides the null index, live, generation and stopped must all agree: a routine stopped while
    // its body runs still holds its slot but already reads as not running.
    if (routine.m_index == 0 || routine.m_index >= m_records.size()) {
        return false;
    }
    const Record& r = m_records[routine.m_index];
    return r.live && r.generation == routine.m_generation && !r.stopped;
}

bool RoutineScheduler::Await(std::uint32_t index, const RoutineWait& wait)
{
    Record& r = m_records[index];
    if (r.stopped) {
        return true;  // suspend so that the frame can be destroyed
    }
    switch (wait.kind) {
        case RoutineWaitKind::Routine:
            if (wait.awaited == RoutineHandle(this, index, r.generation)) {
                LogWarning(kChannel, Str(Describe(index), " waits for itself; it goes on without waiting"));
                return false;
            }
            // Covers a null handle and a nested routine that ended during its start. Suspending
            // here would cost the parent a frame for nothing.
            if (!wait.awaited.IsRunning()) {
                return false;
            }
            r.awaited = wait.awaited;
            break;
        case RoutineWaitKind::GameSeconds:
        case RoutineWaitKind::RealtimeSeconds: {
            double seconds = wait.seconds;
            // NaN would pass through std::max into the target, and no clock value compares greater
            // than or equal to NaN, so the routine would never wake.
            if (std::isnan(seconds)) {
                LogWarning(kChannel,
                           Str(Describe(index), " waits NaN seconds; waiting zero seconds instead"));
                seconds = 0.0;
            }
            const double now =
                wait.kind == RoutineWaitKind::GameSeconds ? Time::time : Time::realtimeSinceStartup;
            // At time 10, a wait of 2.5 gives target 12.5, while a wait of -3 is raised to zero
            // and gives 10.
            r.target = now + std::max(seconds, 0.0);
            break;
        }
        case RoutineWaitKind::Until:
        case RoutineWaitKind::While:
            if (wait.condition == nullptr || !*wait.condition) {
                LogWarning(kChannel, Str(Describe(index),
                                         " waits on an empty condition; it goes on at the next frame"));
                r.wait = RoutineWaitKind::NextFrame;
                r.waitPass = m_framePass;
                return true;
            }
            r.condition = wait.condition;
            break;
        case RoutineWaitKind::None:
        case RoutineWaitKind::NextFrame:
        case RoutineWaitKind::NextPhysicsStep:
            break;
    }
    r.wait = wait.kind;
    // Stamps the wait with the counter of the pass kind that can resume it. A wait begun during
    // frame pass 7 stores 7, so pass 7 skips it and pass 8 takes it.
    r.waitPass = r.wait == RoutineWaitKind::NextPhysicsStep ? m_physicsPass : m_framePass;
    return true;
}

void RoutineScheduler::ResumeFrame()
{
    ResumePass(false);
}

void RoutineScheduler::ResumePhysicsStep()
{
    ResumePass(true);
}

void RoutineScheduler::ResumePass(bool physicsStep)
{
    // A nested pass would advance the counter and could resume waits begun in the pass still in
    // progress.
    if (m_resumeDepth > 0) {
        LogError(kChannel, Str(physicsStep ? "ResumePhysicsStep" : "ResumeFrame",
                               " was called from inside a routine; ignored"));
        return;
    }
    const std::uint64_t pass = physicsStep ? ++m_physicsPass : ++m_framePass;
    ++m_walking;
    // By index: routines started meanwhile are appended and may reallocate.
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const OrderEntry entry = m_order[i];
        if (!IsCurrent(entry)) {
            continue;
        }
        const Record& r = m_records[entry.index];
        if (r.stopped || r.running) {
            continue;
        }
        // Checked before the wait kind, so a physics pass also stops ownerless frame waiters, and
        // before IsReady, so no condition runs against a destroyed owner.
        if (OwnerIsDead(r.owner)) {
            StopIndex(entry.index);
            continue;
        }
        const bool physicsWait = r.wait == RoutineWaitKind::NextPhysicsStep;
        if (r.wait == RoutineWaitKind::None || physicsWait != physicsStep || r.waitPass >= pass) {
            continue;
        }
        if (IsReady(entry.index)) {
            Resume(entry.index);
        }
    }
    --m_walking;
    CompactOrder();
}

bool RoutineScheduler::IsReady(std::uint32_t index)
{
    const Record& r = m_records[index];
    switch (r.wait) {
        case RoutineWaitKind::NextFrame:
        case RoutineWaitKind::NextPhysicsStep:
            return true;
        case RoutineWaitKind::GameSeconds:
            return Time::time >= r.target;
        case RoutineWaitKind::RealtimeSeconds:
            return Time::realtimeSinceStartup >= r.target;
        case RoutineWaitKind::Until:
        case RoutineWaitKind::While:
            return ConditionHolds(index);
        case RoutineWaitKind::Routine:
            return !r.awaited.IsRunning();
        case RoutineWaitKind::None:
            break;
    }
    return false;
}

bool RoutineScheduler::ConditionHolds(std::uint32_t index)
{
    // Marked running: the condition lives in the frame, which must survive a
    // Stop called from inside the condition.
    m_records[index].running = true;
    ++m_resumeDepth;
    // The function object lives in the coroutine frame, not in the record, so this reference stays
    // valid if the condition starts routines and m_records reallocates.
    const std::function<bool()>& condition = *m_records[index].condition;
    bool value = false;
    bool threw = false;
    try {
        value = condition();
    } catch (const std::exception& e) {
        threw = true;
        LogError(kChannel, Str(Describe(index), " ended: its wait condition threw: ", e.what()));
    } catch (...) {
        threw = true;
        LogError(kChannel, Str(Describe(index),
                               " ended: its wait condition threw an exception that is not a "
                               "std::exception"));
    }
    --m_resumeDepth;
    Record& r = m_records[index];
    // Cleared before StopIndex, which leaves the frame alone while the routine is marked as
    // running.
    r.running = false;
    if (threw && !r.stopped) {
        StopIndex(index);
        return false;
    }
    // The condition stopped its own routine. StopIndex has already lowered the count but had to
    // leave the frame, so it is destroyed here.
    if (r.stopped) {
        Finish(index, false);
        return false;
    }
    // Until is ready when the condition gave true (true == true), While when it gave false (false
    // == false).
    return value == (r.wait == RoutineWaitKind::Until);
}

void RoutineScheduler::Resume(std::uint32_t index)
{
    Record& r = m_records[index];
    r.running = true;
    // The old wait is cleared before the body runs, since its next co_await writes a new one into
    // the same fields.
    r.wait = RoutineWaitKind::None;
    r.condition = nullptr;
    r.awaited = {};
    const std::coroutine_handle<RoutinePromise> coroutine = r.coroutine;
    ++m_resumeDepth;
    coroutine.resume();
    --m_resumeDepth;
    Record& after = m_records[index];  // the body may have grown m_records
    after.running = false;
    if (coroutine.done()) {
        // A body that was stopped but still reached its end does not count as having run to its
        // end. Its parent is then not resumed at once but finds the routine ended in a later frame
        // pass.
        Finish(index, !after.stopped);
    } else if (after.stopped) {
        Finish(index, false);
    }
}

void RoutineScheduler::Stop(const RoutineHandle& routine)
{
    if (routine.m_scheduler != this) {
        if (routine.m_scheduler != nullptr) {
            routine.m_scheduler->Stop(routine);
        }
        return;
    }
    if (IsRunning(routine)) {
        StopIndex(routine.m_index);
    }
}

void RoutineScheduler::StopIndex(std::uint32_t index)
{
    Record& r = m_records[index];
    r.stopped = true;
    // Counted down here, even if the frame has to outlive this call; Finish sees the stopped flag
    // and does not count again.
    --m_count;
    const RoutineHandle self(this, index, r.generation);
    if (r.hasNested) {
        StopNestedOf(self);
    }
    const Record& after = m_records[index];
    // Stopping nested routines runs their destructors, which can call back in and change this
    // slot, so it is checked again. If the body is running, Resume or ConditionHolds finishes it
    // later.
    if (after.live && after.generation == self.m_generation && !after.running) {
        Finish(index, false);
    }
}

void RoutineScheduler::StopNestedOf(const RoutineHandle& parent)
{
    // Keeps the list from being compacted under this loop and any outer one. Stale entries are
    // left for the next compaction. Deeper nesting is reached through StopIndex, which comes back
    // here for each child.
    ++m_walking;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const OrderEntry entry = m_order[i];
        if (IsCurrent(entry) && !m_records[entry.index].stopped && m_records[entry.index].parent == parent) {
            StopIndex(entry.index);
        }
    }
    --m_walking;
}

void RoutineScheduler::StopAllOwnedBy(HandleId owner)
{
    ++m_walking;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const OrderEntry entry = m_order[i];
        if (IsCurrent(entry) && !m_records[entry.index].stopped && m_records[entry.index].owner == owner) {
            StopIndex(entry.index);
        }
    }
    --m_walking;
    // Has no effect when called from within another walk; the outermost loop then compacts.
    CompactOrder();
}

void RoutineScheduler::StopEverything()
{
    ++m_walking;
    // The size is read anew on each turn, so routines that frame destructors start during the loop
    // are stopped too.
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const OrderEntry entry = m_order[i];
        if (IsCurrent(entry) && !m_records[entry.index].stopped) {
            StopIndex(entry.index);
        }
    }
    --m_walking;
    CompactOrder();
}

void RoutineScheduler::Finish(std::uint32_t index, bool ranToEnd)
{
    Record& r = m_records[index];
    if (!r.live || !r.coroutine) {
        return;
    }
    if (!r.stopped) {
        r.stopped = true;
        --m_count;
    }
    const RoutineHandle self(this, index, r.generation);
    const RoutineHandle parent = r.parent;
    // Emptying the field first makes a second Finish for this slot return early while the
    // destructors run.
    const std::coroutine_handle<RoutinePromise> coroutine = std::exchange(r.coroutine, {});
    // Runs the locals' destructors, which may call back into the scheduler;
    // the slot is released only afterwards so that it is not reused meanwhile.
    coroutine.destroy();
    ReleaseSlot(index);
    // The slot is already free when the parent resumes, so the parent's next nested routine can
    // reuse it. The copied handles still name the old generation.
    if (ranToEnd && !parent.IsNull()) {
        ResumeParent(parent, self);
    }
}

void RoutineScheduler::ResumeParent(const RoutineHandle& parent, const RoutineHandle& nested)
{
    if (!IsRunning(parent)) {
        return;
    }
    const Record& p = m_records[parent.m_index];
    // The parent must be suspended on exactly this routine. If the nested routine ended inside its
    // own start, the parent is still running, and resuming a coroutine that is not suspended is
    // undefined behaviour.
    if (p.running || p.wait != RoutineWaitKind::Routine || p.awaited != nested) {
        return;  // still inside the co_await that started the nested routine, which goes on by itself
    }
    if (OwnerIsDead(p.owner)) {
        StopIndex(parent.m_index);
        return;
    }
    Resume(parent.m_index);
}

void RoutineScheduler::ReleaseSlot(std::uint32_t index)
{
    Record& r = m_records[index];
    r.live = false;
    r.condition = nullptr;
    r.awaited = {};
    r.parent = {};
    // Makes every handle and order entry for the old routine stale at once, without searching for
    // them.
    ++r.generation;
    if (r.generation == 0) {
        r.generation = 1;  // wrapped: generation 0 never names a routine
    }
    m_freeSlots.push_back(index);
    ++m_staleEntries;
}

void RoutineScheduler::CompactOrder()
{
    if (m_walking > 0 || m_staleEntries == 0) {
        return;
    }
    std::erase_if(m_order, [this](const OrderEntry& entry) { return !IsCurrent(entry); });
    m_staleEntries = 0;
}

bool RoutineScheduler::IsCurrent(const OrderEntry& entry) const
{
    // A stopped routine whose body is still running counts as current, so walks that care test the
    // stopped flag as well.
    const Record& r = m_records[entry.index];
    return r.live && r.generation == entry.generation;
}

std::string RoutineScheduler::Describe(std::uint32_t index) const
{
    // Resolves the owner by id on each call, so a destroyed or absent owner gives the plain text
    // instead of a dangling name.
    const Object* owner = Object::Resolve(m_records[index].owner);
    if (owner != nullptr && !owner->name().empty()) {
        return Str("routine of '", owner->name(), "'");
    }
    return "routine";
}

}  // namespace eng
