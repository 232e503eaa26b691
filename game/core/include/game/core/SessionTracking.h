#pragma once

#include <cstdint>

namespace Game::Config {

// How the in-house SDK counts sessions.
struct SessionTracking {
    // Seconds in the background after which a return counts as a new session.
    std::int32_t minimalGapBetweenSessions = 120;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("minimalGapBetweenSessions", minimalGapBetweenSessions);
    }
};

}  // namespace Game::Config
