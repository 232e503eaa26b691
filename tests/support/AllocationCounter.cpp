/*
 * Counts the heap allocations of the process by replacing operator new and, in builds without a
 * sanitizer, the C allocation functions too. Both ways pass through Count and end in the same
 * underlying allocator; the C functions go through CountC, which raises a second total as well.
 * While tracing is on, Count also stores the call stacks of one thread in a fixed table, which
 * PrintAllocationTraces groups and prints. A caller turns tracing on, may tag phases of its run,
 * and prints at the end.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <thread>
#include <vector>

#include <execinfo.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers bring their own malloc, so in their builds the C functions are left alone and only
// operator new is counted.
#define PBTEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PBTEST_SANITIZED 1
#endif
#endif

// glibc's own allocator, under the names it exports beside the public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void __libc_free(void* p);
}

namespace {

// Holds operator new and the C functions together; g_mallocFamily holds the C functions alone, so
// the difference is the share of operator new.
std::atomic<long> g_allocations{0};
std::atomic<long> g_mallocFamily{0};

constexpr int kTraceDepth = 20;
constexpr int kTraceCapacity = 4096;
struct Trace {
    long tag = 0;
    int depth = 0;
    void* frames[kTraceDepth];
};
// A static table, so that storing a stack needs no allocation of its own.
Trace g_traces[kTraceCapacity];
// Goes on rising past the capacity, so readers have to clamp it. It is not reset when tracing is
// turned on again; later stacks are appended.
std::atomic<int> g_traceCount{0};
std::atomic<bool> g_tracing{false};
std::atomic<long> g_traceTag{0};
std::thread::id g_tracingThread;
// Set around backtrace, which may allocate and so enter Count again. Such a nested call is counted
// but not traced, which prevents endless recursion.
thread_local bool t_inTrace = false;

void Count()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) && !t_inTrace &&
        std::this_thread::get_id() == g_tracingThread) {
        const int slot = g_traceCount.fetch_add(1, std::memory_order_relaxed);
        if (slot < kTraceCapacity) {
            t_inTrace = true;
            g_traces[slot].tag = g_traceTag.load(std::memory_order_relaxed);
            g_traces[slot].depth = backtrace(g_traces[slot].frames, kTraceDepth);
            t_inTrace = false;
        }
    }
}

// Beneath operator new: glibc's allocator directly, so that a new is counted
// once; in the sanitizer builds the runtime's malloc, which tracks it.
void* RawAlloc(std::size_t size) noexcept
{
#ifdef PBTEST_SANITIZED
    return std::malloc(size);
#else
    return __libc_malloc(size);
#endif
}

void RawFree(void* p) noexcept
{
#ifdef PBTEST_SANITIZED
    std::free(p);
#else
    __libc_free(p);
#endif
}

void* CountedNew(std::size_t size) noexcept
{
    Count();
    // Zero bytes become one, as operator new must return a non-null pointer even for an empty
    // request.
    return RawAlloc(size == 0 ? 1 : size);
}

}  // namespace

namespace pbtest {

// Referenced by every user, which also pulls the replaced functions below out
// of the static library into the binary.
long AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

// Stays 0 in sanitizer builds; MallocFamilyCounted tells that case from a run without C
// allocations.
long MallocFamilyCount()
{
    return g_mallocFamily.load(std::memory_order_relaxed);
}

// Traces only the thread that turns it on. The warm-up can still raise the totals, so a baseline
// count belongs after this call.
void SetAllocationTracing(bool on)
{
    if (on) {
        // The first backtrace loads the unwinder, which allocates.
        void* warm[2];
        t_inTrace = true;
        backtrace(warm, 2);
        t_inTrace = false;
        g_tracingThread = std::this_thread::get_id();
    }
    g_tracing.store(on, std::memory_order_relaxed);
}

void SetAllocationTraceTag(long tag)
{
    g_traceTag.store(tag, std::memory_order_relaxed);
}

// Groups equal stacks and prints the most frequent first, up to maxStacks. Only tags below tagEnd
// take part: with 10, tags 0 to 9 are kept.
void PrintAllocationTraces(int maxStacks, long tagEnd)
{
    const int count = std::min(g_traceCount.load(), kTraceCapacity);
    std::map<std::vector<void*>, int> stacks;
    for (int i = 0; i < count; ++i) {
        // Frame 0 and 1 are the counter itself.
        const Trace& t = g_traces[i];
        if (t.tag >= tagEnd) {
            continue;
        }
        // The minimum keeps the range valid for a stack of fewer than two frames, which becomes an
        // empty key.
        std::vector<void*> key(t.frames + std::min(t.depth, 2), t.frames + t.depth);
        ++stacks[key];
    }
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (const auto& [key, n] : stacks) {
        sorted.emplace_back(n, key);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int kept = 0;
    for (const auto& entry : sorted) {
        kept += entry.first;
    }
    std::printf("%d traced allocations, %zu stacks\n", kept, sorted.size());
    for (int i = 0; i < std::min<int>(maxStacks, static_cast<int>(sorted.size())); ++i) {
        std::printf("--- %d times\n", sorted[static_cast<std::size_t>(i)].first);
        // backtrace_symbols_fd writes straight to the descriptor, so the buffered heading has to
        // go out first.
        std::fflush(stdout);
        const auto& frames = sorted[static_cast<std::size_t>(i)].second;
        backtrace_symbols_fd(frames.data(), static_cast<int>(frames.size()), STDOUT_FILENO);
    }
}

bool MallocFamilyCounted()
{
#ifdef PBTEST_SANITIZED
    return false;
#else
    return true;
#endif
}

}  // namespace pbtest

#ifndef PBTEST_SANITIZED
namespace {
void CountC()
{
    Count();
    g_mallocFamily.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// The C allocation functions of the whole process, counted and handed to
// glibc's allocator; free needs no replacing (one allocator underneath).
extern "C" {
void* malloc(std::size_t size)
{
    CountC();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    CountC();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    // A size of 0 is no new allocation and is not counted; any other size counts once, even if the
    // block stays in place.
    if (size != 0) {
        CountC();
    }
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    CountC();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    CountC();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    // The alignment must be a power of two and at least a pointer's size: 16 & 15 is 0 and passes,
    // 24 & 23 is 16 and is refused, uncounted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return 22;  // EINVAL
    }
    CountC();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return 12;  // ENOMEM
    }
    *out = p;
    return 0;
}
void* valloc(std::size_t size)
{
    CountC();
    return __libc_valloc(size);
}
}
#endif

// Every plain form is replaced so that each pairs with a matching delete.
void* operator new(std::size_t size)
{
    if (void* p = CountedNew(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Forwards to the single form, so an array is counted once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedNew(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedNew(size);
}

// GCC cannot see that these pair with the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    // Pairs with RawAlloc; frees are not counted, and null does nothing.
    RawFree(p);
}
void operator delete[](void* p) noexcept
{
    RawFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    RawFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    RawFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    RawFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    RawFree(p);
}
#pragma GCC diagnostic pop
