#pragma once

#include "game/analytics/GameContext.h"

namespace Services::Analytics {

// The sink operation of the maker's backend client.
template <class TEvent>
class IOrlentaEventHandler {
public:
    virtual ~IOrlentaEventHandler() = default;
    virtual void TrackOrlentaEvent(const TEvent& event, const GameContext& context) const = 0;
};

}  // namespace Services::Analytics
