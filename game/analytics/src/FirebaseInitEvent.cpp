/*
 * Creates the Firebase initialization event, taking the time since startup at construction as its
 * duration.
 */
#include "game/analytics/FirebaseInitEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Services::Analytics::Events {

FirebaseInitEvent::FirebaseInitEvent()
    : Duration(static_cast<float>(AnalyticsPlatform::Current().Lumeno().RealtimeSinceStartup()))
{
}

}  // namespace Services::Analytics::Events
