/*
 * Collects distinct reports of damaged game files in one mutex-guarded record shared by the
 * process. Report adds to it and limits the logging, and the queries read it under the same lock.
 */
#include "eng/app/DamagedInstall.h"

#include "eng/core/Log.h"

#include <mutex>
#include <set>

namespace eng {
namespace {

// Keeps the log readable when every one of a few hundred files is missing.
constexpr int kLoggedProblems = 20;

struct State {
    std::mutex mutex;
    std::set<std::string, std::less<>> problems;
    std::string first;
};

State& Shared()
{
    static State state;
    return state;
}

}  // namespace

void DamagedInstall::Report(std::string_view problem)
{
    State& state = Shared();
    int count = 0;
    {
        std::lock_guard lock(state.mutex);
        // The transparent comparator lets find take the string_view without building a string.
        if (state.problems.find(problem) != state.problems.end()) {
            return;
        }
        state.problems.emplace(problem);
        // Kept apart because the set is ordered by text, not by arrival.
        if (state.first.empty()) {
            state.first = problem;
        }
        count = static_cast<int>(state.problems.size());
    }
    // Logs after the lock is released, using the count taken under it. Each new problem gets its
    // own count, so problems 1 to 20 are logged in full, the 21st logs the closing notice, and
    // later ones are only counted.
    if (count <= kLoggedProblems) {
        LogError("app", Str("the game's files are damaged: ", problem));
    } else if (count == kLoggedProblems + 1) {
        LogError("app", "the game's files are damaged: more problems than are logged");
    }
}

bool DamagedInstall::IsDamaged()
{
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return !state.problems.empty();
}

std::string DamagedInstall::FirstProblem()
{
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return state.first;
}

int DamagedInstall::ProblemCount()
{
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    return static_cast<int>(state.problems.size());
}

// Emptying the set also restarts the logging limit and lets earlier problems be logged again.
void DamagedInstall::Reset()
{
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.problems.clear();
    state.first.clear();
}

}  // namespace eng
