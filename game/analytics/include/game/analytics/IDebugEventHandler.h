#pragma once

#include "game/analytics/GameContext.h"

namespace Services::Analytics {

// The sink operation of the debug log (engine log lines), on debug devices only.
template <class TEvent>
class IDebugEventHandler {
public:
    virtual ~IDebugEventHandler() = default;
    virtual void TrackDebugEvent(const TEvent& event, const GameContext& context) const = 0;
};

}  // namespace Services::Analytics
