#pragma once

#include <string_view>

namespace Core::Logger {

// Where the channel logger's lines go.
class IPlatformLogger {
public:
    virtual ~IPlatformLogger() = default;

    // line: the channel tag directly followed by the message.
    virtual void Log(std::string_view line) = 0;
    // A false condition asks an attached debugger to break; never stops the game.
    virtual void Assert(bool condition) = 0;
};

}  // namespace Core::Logger
