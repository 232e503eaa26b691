#pragma once

#include "eng/core/Signal.h"

namespace Events::DataEvents {

// Announcements of saved lists that changed: the plant list after it was
// saved whole, the ball skins after one was opened or selected, the pin skins
// after they were saved. Sends are synchronous on the caller's thread; a send
// without a subscriber does nothing. Main thread only.
class DataEvents {
public:
    static eng::Signal<>& OnPlantsDataChanged();
    static eng::Signal<>& OnBallsDataChanged();
    static eng::Signal<>& OnPinsDataChanged();

    static void SendPlantsDataChangedEvent() { OnPlantsDataChanged().Send(); }
    static void SendBallsDataChangedEvent() { OnBallsDataChanged().Send(); }
    static void SendPinsDataChangedEvent() { OnPinsDataChanged().Send(); }
};

}  // namespace Events::DataEvents
