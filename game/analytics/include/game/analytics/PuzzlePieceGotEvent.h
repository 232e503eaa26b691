#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// A new puzzle piece was given.
class PuzzlePieceGotEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "PuzzlePieceGotEvent";

    // Computed fields are read from the game when the record is made.
    explicit PuzzlePieceGotEvent(int pictureId);

    const int PictureId;
    const int Level;
};

}  // namespace Game::Analytics
