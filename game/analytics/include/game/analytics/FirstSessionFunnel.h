#pragma once

#include <string_view>

namespace Game::Analytics {

// The legacy funnel "FirstLaunchFunnel" of the first launch. Steps are sent
// only while the stored int "FirstFunnel" is absent; the map's first
// initialisation stores it (flushed, as the funnel ends for good).
// Main thread only.
class FirstSessionFunnel {
public:
    static constexpr std::string_view kDoneKey = "FirstFunnel";

    // "Game modules loaded".
    static void TrackGameModulesLoaded();
    // "Finish initialization".
    static void TrackPublisherKitLoadedStep();
    // "Start loading gameplay scene".
    static void TrackLoadingGameplayScene();
    // "Game process initialization".
    static void TrackGameProcessInitialization();
    // "Map initialized, start gameplay", then ends the funnel.
    static void TrackMapInitialized();
};

}  // namespace Game::Analytics
