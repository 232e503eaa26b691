#pragma once

#include "game/core/IPlatformLogger.h"

#include <algorithm>
#include <string>
#include <vector>

// A log sink for tests: keeps every line and counts failed assertions.
class RecordingLogger : public Core::Logger::IPlatformLogger {
public:
    void Log(std::string_view line) override { lines.emplace_back(line); }
    void Assert(bool condition) override { failedAsserts += condition ? 0 : 1; }

    bool Has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<std::string> lines;
    int failedAsserts = 0;
};
