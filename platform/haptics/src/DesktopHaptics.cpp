/*
 * Creates the shared desktop haptics on first use and never deletes it, so code running during
 * static destruction can still call it.
 */
#include "platform/haptics/DesktopHaptics.h"

namespace Platform {

DesktopHaptics& DesktopHaptics::Main()
{
    static DesktopHaptics* haptics = new DesktopHaptics();
    return *haptics;
}

}  // namespace Platform
