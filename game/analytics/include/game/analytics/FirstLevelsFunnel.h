#pragma once

namespace Game::Data {
class PlayerData;
}

namespace Game::Analytics {

// The legacy funnel "FirstLevels" of the first ten levels: each step is sent
// while the level number (the player's level plus 1) is at most 10.
class FirstLevelsFunnel {
public:
    static constexpr int kLastLevel = 10;

    // "levelStarted_<n>".
    static void TrackLevelStart(const Data::PlayerData& profile);
    // "levelCompleted_<n>".
    static void TrackLevelCompleted(const Data::PlayerData& profile);
    // "galleryStartedOnLevel_<n>".
    static void TrackGalleryStart(const Data::PlayerData& profile);
};

}  // namespace Game::Analytics
