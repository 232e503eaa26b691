#pragma once

namespace pbtest {

// Linking pinbloom_alloc_counter replaces every plain form of the global
// operator new and delete of the whole binary and, outside the sanitizer
// builds, the C allocation functions (malloc, calloc, realloc with a size,
// aligned_alloc, posix_memalign, memalign, valloc); each call of either kind,
// on any thread, adds one to a process-wide count. Measure a stretch of code
// by the difference of two readings:
//     const long before = pbtest::AllocationCount();
//     ...;
//     EXPECT_EQ(pbtest::AllocationCount() - before, 0);
// Over-aligned forms of operator new (std::align_val_t) are not counted.
long AllocationCount();
// The part of AllocationCount made through the C functions directly (always
// 0 where they are not counted: see MallocFamilyCounted).
long MallocFamilyCount();
// False in the sanitizer builds, whose runtimes own the C allocation functions.
bool MallocFamilyCounted();

// While tracing is on, each counted allocation of the thread that switched it
// on keeps its call stack (up to a fixed number of allocations, in memory
// taken beforehand, so tracing itself allocates nothing). PrintAllocationTraces
// writes the kept stacks, the most frequent first, with the symbols the
// binary carries; it allocates, so call it with tracing off.
void SetAllocationTracing(bool on);
// A number kept with each stack traced from now on (a frame number, say).
void SetAllocationTraceTag(long tag);
// Only the stacks kept with a tag below tagEnd.
void PrintAllocationTraces(int maxStacks, long tagEnd);

}  // namespace pbtest
