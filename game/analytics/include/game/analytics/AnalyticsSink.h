#pragma once

#include <functional>

namespace Services::Analytics {

// The four sinks, in the order every event reaches them.
enum class AnalyticsSink { Debug, Firebase, Orlenta, Adjust };

// Runs one sink operation of one event. The pipeline implements it: it
// decides which sinks are open and reports a failing operation without
// letting it reach the other sinks.
class ISinkGuard {
public:
    virtual ~ISinkGuard() = default;
    virtual bool IsOpen(AnalyticsSink sink) const = 0;
    virtual void Run(AnalyticsSink sink, const std::function<void()>& operation) = 0;
};

}  // namespace Services::Analytics
