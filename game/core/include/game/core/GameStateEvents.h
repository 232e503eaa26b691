#pragma once

#include "eng/core/Signal.h"

namespace Events::GameStateEvents {

// The requests to change the scene state. Each send writes its line on
// "[Events]" and then calls the subscribers in subscription order; with none
// it does nothing more. The game sends only the gameplay, gallery and reload
// requests. Main thread only.
class GameStateEvents {
public:
    static eng::Signal<>& OnEnterSplashState();
    static eng::Signal<>& OnEnterGameplayState();
    static eng::Signal<>& OnEnterGalleryState();
    static eng::Signal<>& OnEnterRoomState();
    // Leave the current state and enter it again (the next level, a replay).
    static eng::Signal<>& OnReloadState();

    static void SendEnterSplashStateEvent();
    static void SendEnterGameplayStateEvent();
    static void SendEnterGalleryStateEvent();
    static void SendEnterRoomStateEvent();
    static void SendReloadStateEvent();
};

}  // namespace Events::GameStateEvents
