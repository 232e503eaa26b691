/*
 * Keeps static lists of balls, drops, bumpers and paired balls, finds the pot's trigger and
 * returns everything to fresh values. Balls are kept unique when added, and removal matches
 * entries by handle, so an object that is not listed leaves its list unchanged.
 */
#include "game/level/MapTools.h"

#include "game/core/ChannelLogger.h"

namespace Game::Map {

void MapTools::ResetBallList()
{
    s_ballObjects.clear();
}

std::int32_t MapTools::GetBallsAmount()
{
    // Counts entries, not live balls: 12 listed with a correction of -2 give 10, and 1 listed with
    // -2 gives -1.
    return static_cast<std::int32_t>(s_ballObjects.size()) + s_ballAmountModifications;
}

void MapTools::AddBall(eng::Handle<Mechanisms::BallObject> ball)
{
    if (std::find(s_ballObjects.begin(), s_ballObjects.end(), ball) == s_ballObjects.end()) {
        s_ballObjects.push_back(ball);
    }
}

bool MapTools::RemoveBallEntry(const eng::Handle<Mechanisms::BallObject>& ball)
{
    // The search stops at the first match, which is enough because AddBall refuses a ball already
    // listed.
    auto it = std::find(s_ballObjects.begin(), s_ballObjects.end(), ball);
    if (it == s_ballObjects.end()) {
        return false;
    }
    s_ballObjects.erase(it);
    return true;
}

void MapTools::AddWaterLavaDrop(IWaterLavaDrop& drop)
{
    s_waterDropObjects.emplace_back(&drop);
}

void MapTools::RemoveWaterLavaDrop(IWaterLavaDrop& drop)
{
    const eng::Handle<IWaterLavaDrop> handle(&drop);
    // Drops are appended unchecked, so one call removes all entries of this drop.
    std::erase(s_waterDropObjects, handle);
}

void MapTools::RemovePinballBumper(IBallBumperPairing& bumper)
{
    const eng::Handle<IBallBumperPairing> handle(&bumper);
    auto it = std::find(s_pinballBumpers.begin(), s_pinballBumpers.end(), handle);
    if (it != s_pinballBumpers.end()) {
        // Takes out one entry only; a bumper added twice stays listed once.
        s_pinballBumpers.erase(it);
    }
}

void MapTools::RemoveBallFromBumpers(const eng::Handle<Mechanisms::BallObject>& ball)
{
    // This list is separate from s_ballObjects, so a ball dropped here still counts in
    // GetBallsAmount.
    auto it = std::find(s_balls.begin(), s_balls.end(), ball);
    if (it != s_balls.end()) {
        s_balls.erase(it);
    }
}

eng::Transform* MapTools::GetCompleteTrigger()
{
    eng::Component* point = CompletePoint.Get();
    eng::Transform* trigger = nullptr;
    if (point != nullptr) {
        for (eng::Transform* child : point->transform().children()) {
            if (child->gameObject().name() == "CompleteTrigger") {
                trigger = child;
                break;
            }
        }
    }
    Core::Logger::ChannelLogger::Assert(trigger != nullptr);
    return trigger;
}

void MapTools::ResetAll()
{
    // Only the handle is cleared, the pot itself stays; until a new one is assigned,
    // GetCompleteTrigger fails its assertion and returns null.
    CompletePoint.Reset();
    PlantUnlocking = false;
    ChallengeLevelIndexForAnalytics = 0;
    ChallengeLevelDay = 0;
    ChallengeLevelCurrentMonth = false;
    ChallengeLevelMonth = 0;
    Completed = false;
    Skipped = false;
    StarsAmount = 0;
    TimeLevelStarted = 0.0f;
    s_ballObjects.clear();
    s_waterDropObjects.clear();
    s_pinballBumpers.clear();
    s_balls.clear();
    // Reset along with the ball list, since GetBallsAmount adds the two and a leftover correction
    // would skew the next count.
    s_ballAmountModifications = 0;
}

}  // namespace Game::Map
