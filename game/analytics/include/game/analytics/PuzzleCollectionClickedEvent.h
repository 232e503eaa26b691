#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// The puzzle widget opened the collection.
class PuzzleCollectionClickedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "PuzzleCollectionClickedEvent";

    // Computed fields are read from the game when the record is made.
    PuzzleCollectionClickedEvent();

    const int Level;
};

}  // namespace Game::Analytics
