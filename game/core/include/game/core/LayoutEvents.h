#pragma once

#include "eng/core/Signal.h"

#include <string_view>

namespace Events::LayoutEvents {

// Screens are opened and closed by name only, through this hub. Every send
// writes "Set layout active: <name>, active state: True|False" on "[Events]",
// reaches every live menu controller (only the owner of the name acts) and
// is reported for analytics, whether or not a screen of that name exists.
// Main thread only.
class LayoutEvents {
public:
    // (layout name, wanted state). The name is only valid during the call.
    static eng::Signal<std::string_view, bool>& OnSetLayoutActive();
    // (event name "layout_activated" or "layout_deactivated", layout name),
    // after every send: the analytics layer subscribes at start-up and tracks
    // its layout-state event from it.
    static eng::Signal<std::string_view, std::string_view>& OnLayoutStateTracked();

    static void SendSetLayoutActiveEvent(std::string_view layoutName, bool state);
};

}  // namespace Events::LayoutEvents
