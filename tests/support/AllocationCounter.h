#pragma once

namespace pbtest {

// Linking pinbloom_alloc_counter replaces every plain form of the global
// operator new and delete of the whole binary; each call to operator new, on
// any thread, adds one to a process-wide count. Measure a stretch of code by
// the difference of two readings:
//     const long before = pbtest::AllocationCount();
//     ...;
//     EXPECT_EQ(pbtest::AllocationCount() - before, 0);
// Over-aligned forms (std::align_val_t) and direct malloc calls are not counted.
long AllocationCount();

}  // namespace pbtest
