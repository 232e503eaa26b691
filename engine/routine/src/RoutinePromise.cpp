/*
 * Connects a coroutine body to its scheduler and supplies the memory for its frame. The scheduler
 * writes itself and the slot index into the promise before the first resume, so every co_await in
 * the body can rely on both. Freed frames are kept in per-thread lists by rounded size and handed
 * out again, last freed first.
 */
#include "eng/routine/RoutinePromise.h"

#include "eng/core/Log.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"

#include <cstddef>
#include <exception>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ENG_ROUTINE_FRAMES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ENG_ROUTINE_FRAMES_FROM_HEAP 1
#endif
#endif

namespace eng {

namespace {

#ifndef ENG_ROUTINE_FRAMES_FROM_HEAP
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledClasses = 32;  // frames up to 2 KiB

// Set once the thread's lists are gone: frames freed later in the thread's
// end (by static objects' destructors) go straight back to the heap.
thread_local bool t_listsGone = false;

// Freed frames of one thread by size class, each holding the next in its
// first bytes; handed back to the heap when the thread ends.
struct FrameLists {
    struct Free {
        Free* next;
    };
    Free* heads[kPooledClasses] = {};
    ~FrameLists()
    {
        t_listsGone = true;
        for (Free*& head : heads) {
            while (head != nullptr) {
                Free* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
        }
    }
};

FrameLists& Lists()
{
    thread_local FrameLists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size)
{
    // Rounds up to whole grains, counted from zero: 1 to 64 bytes give class 0, 65 gives 1, 2048
    // gives 31. 2049 gives 32, which is past the lists and goes to the heap.
    return (size + kFrameGrain - 1) / kFrameGrain - 1;
}
#endif

}  // namespace

void* RoutinePromise::operator new(std::size_t size)
{
#ifndef ENG_ROUTINE_FRAMES_FROM_HEAP
    const std::size_t c = ClassOf(size);
    if (c < kPooledClasses && !t_listsGone) {
        FrameLists& lists = Lists();
        if (FrameLists::Free* frame = lists.heads[c]) {
            lists.heads[c] = frame->next;
            return frame;
        }
        // Allocates the full class size, not the requested one, because the block may later serve
        // any frame of its class: a 65-byte request gets 128 bytes.
        return ::operator new((c + 1) * kFrameGrain);
    }
#endif
    return ::operator new(size);
}

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept
{
#ifndef ENG_ROUTINE_FRAMES_FROM_HEAP
    const std::size_t c = ClassOf(size);
    if (frame != nullptr && c < kPooledClasses && !t_listsGone) {
        FrameLists& lists = Lists();
        auto* free = static_cast<FrameLists::Free*>(frame);
        free->next = lists.heads[c];
        lists.heads[c] = free;
        return;
    }
#else
    (void)size;
#endif
    ::operator delete(frame);
}

Routine RoutinePromise::get_return_object() noexcept
{
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() const
{
    std::string what;
    try {
        // Rethrows the exception being handled to learn its type. Nothing escapes these handlers,
        // so the coroutine goes on to its final suspend point and counts as having run to its end.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    const std::string who = m_scheduler != nullptr ? m_scheduler->Describe(m_index) : std::string("routine");
    LogError("routine", Str(who, " ended by an exception: ", what));
}

WaitRoutine RoutinePromise::await_transform(Routine&& nested)
{
    // The nested body runs here, before the wait exists. If it ends without suspending, the handle
    // already reads as not running and Await lets the parent go on.
    return WaitRoutine(m_scheduler->StartNested(std::move(nested), m_index));
}

bool RoutinePromise::Await(const RoutineWait& wait)
{
    return m_scheduler->Await(m_index, wait);
}

}  // namespace eng
