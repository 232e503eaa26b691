#pragma once

#include "game/core/IPlatformLogger.h"

#include <string_view>

namespace Core::Logger {

// The channel logger's sink over the engine log: every line is an information
// entry on the engine channel "game".
class EngineLogger : public IPlatformLogger {
public:
    void Log(std::string_view line) override;
    // A false condition raises SIGTRAP only while a debugger is attached to
    // the process; otherwise it does nothing and writes nothing.
    void Assert(bool condition) override;
};

}  // namespace Core::Logger
