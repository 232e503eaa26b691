#pragma once

namespace eng {

// Initialises libcurl for the process on the first call, from any thread;
// later calls return the first result. libcurl is never cleaned up again, as
// worker threads of other clients may still be running during static teardown.
bool EnsureCurlGlobal();

}  // namespace eng
