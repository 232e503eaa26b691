/*
 * Reports a level stage once, when the first body on an accepted layer enters the trigger.
 */
#include "game/analytics/AnalyticsLevelStageTrigger.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LevelTriggerReachedEvent.h"

#include "eng/core/Log.h"
#include "eng/physics/Collision2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <exception>

namespace Game::Analytics {

eng::LayerMask AnalyticsLevelStageTrigger::DefaultTriggerMask(const eng::World& world)
{
    return eng::LayerBit(world.NameToLayer("ActiveBall")) | eng::LayerBit(world.NameToLayer("NonActiveBall"));
}

void AnalyticsLevelStageTrigger::Awake()
{
    // A mask of 0 counts as not set, so the two ball layers are filled in; any other value is
    // kept.
    if (TriggerMask == 0) {
        TriggerMask = DefaultTriggerMask(gameObject().world());
    }
}

void AnalyticsLevelStageTrigger::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    OnBodyEntered(collision.otherObject().layer());
}

void AnalyticsLevelStageTrigger::OnBodyEntered(int layer)
{
    if (usedUp || (TriggerMask & eng::LayerBit(layer)) == 0) {
        return;
    }
    // Set before the send, so a report that throws is logged and not tried again for a later body.
    // Bodies on other layers return above and leave it unset.
    usedUp = true;
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            LevelTriggerReachedEvent("level_trigger_reached", StageIdForAnalytics));
    } catch (const std::exception& failure) {
        eng::LogError("Analytics",
                      eng::Str("Stage ", StageIdForAnalytics, " not reported: ", failure.what()));
    }
}

}  // namespace Game::Analytics
