#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// A piece completed a puzzle picture.
class PuzzlePictureFinishedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "PuzzlePictureFinishedEvent";

    // Computed fields are read from the game when the record is made.
    PuzzlePictureFinishedEvent(int pictureId, int pictureCount);

    const int PictureId;
    // Finished pictures.
    const int PictureCount;
    const int Level;
};

}  // namespace Game::Analytics
