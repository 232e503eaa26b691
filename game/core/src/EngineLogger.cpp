/*
 * Writes log lines to the engine log under the "game" tag and turns a failed assertion into a
 * debugger break when a debugger is attached.
 */
#include "game/core/EngineLogger.h"

#include "eng/core/Log.h"

#include <csignal>
#include <fstream>
#include <string>

namespace Core::Logger {

namespace {

bool DebuggerAttached()
{
    // On Linux the TracerPid line holds the id of the tracing process, or 0 when there is none, so
    // a nonzero digit means a debugger is attached. If the file cannot be opened, the loop never
    // runs and the answer is false.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            return line.find_first_of("123456789") != std::string::npos;
        }
    }
    return false;
}

}  // namespace

void EngineLogger::Log(std::string_view line)
{
    eng::LogInfo("game", line);
}

void EngineLogger::Assert(bool condition)
{
    // SIGTRAP ends the process by default when nobody handles it, so a failed condition without a
    // debugger passes silently.
    if (!condition && DebuggerAttached()) {
        std::raise(SIGTRAP);
    }
}

}  // namespace Core::Logger
