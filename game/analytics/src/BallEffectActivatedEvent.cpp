/*
 * Captures the effect id and, at construction, the user level plus one, so a stored level of 0 is
 * reported as 1.
 */
#include "game/analytics/BallEffectActivatedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

BallEffectActivatedEvent::BallEffectActivatedEvent(int effectId)
    : EffectId(effectId), Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
