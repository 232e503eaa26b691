/*
 * Decides which LevelState is current and edits that state's lists. A pointer names the installed
 * state; while it is null, a function-local static takes its place, so Current() has an object to
 * return either way. Install and Uninstall move the values from one state to the other and reset
 * the source, and list entries are matched by handle.
 */
#include "game/level/LevelState.h"

#include "game/core/ChannelLogger.h"

namespace Game::Map {

namespace {

LevelState& DetachedState()
{
    static LevelState detached;
    return detached;
}

LevelState*& InstalledState()
{
    static LevelState* installed = nullptr;
    return installed;
}

}  // namespace

LevelState& LevelState::Current()
{
    LevelState* installed = InstalledState();
    return installed != nullptr ? *installed : DetachedState();
}

void LevelState::Install(LevelState& state)
{
    LevelState& previous = Current();
    // Installing the current state again must skip the move, or the reset below would wipe its own
    // values.
    if (&previous != &state) {
        state = std::move(previous);
        // Moving only copies plain numbers, so without this a starsAmount of 3 would stay in both
        // states.
        previous.Reset();
    }
    InstalledState() = &state;
}

void LevelState::Uninstall(LevelState& state)
{
    // If another state was installed since, this one no longer holds the level's values and must
    // not overwrite anything.
    if (InstalledState() != &state) {
        return;
    }
    InstalledState() = nullptr;
    DetachedState() = std::move(state);
    state.Reset();
}

void LevelState::AddBall(eng::Handle<Mechanisms::BallObject> ball)
{
    if (std::find(m_ballObjects.begin(), m_ballObjects.end(), ball) == m_ballObjects.end()) {
        m_ballObjects.push_back(ball);
    }
}

bool LevelState::RemoveBallEntry(const eng::Handle<Mechanisms::BallObject>& ball)
{
    auto it = std::find(m_ballObjects.begin(), m_ballObjects.end(), ball);
    if (it == m_ballObjects.end()) {
        return false;
    }
    m_ballObjects.erase(it);
    return true;
}

void LevelState::RemoveWaterLavaDrop(IWaterLavaDrop& drop)
{
    const eng::Handle<IWaterLavaDrop> handle(&drop);
    // Adding a drop does not check for duplicates, so every matching entry goes.
    std::erase(m_waterDropObjects, handle);
}

void LevelState::RemovePinballBumper(IBallBumperPairing& bumper)
{
    const eng::Handle<IBallBumperPairing> handle(&bumper);
    auto it = std::find(m_pinballBumpers.begin(), m_pinballBumpers.end(), handle);
    if (it != m_pinballBumpers.end()) {
        m_pinballBumpers.erase(it);
    }
}

void LevelState::RemoveBallFromBumpers(const eng::Handle<Mechanisms::BallObject>& ball)
{
    auto it = std::find(m_pairedBalls.begin(), m_pairedBalls.end(), ball);
    if (it != m_pairedBalls.end()) {
        m_pairedBalls.erase(it);
    }
}

eng::Transform* LevelState::CompleteTrigger() const
{
    eng::Component* point = completePoint.Get();
    eng::Transform* trigger = nullptr;
    if (point != nullptr) {
        // Only direct children are searched and the first match wins; a dead or unset pot skips
        // the loop and ends in the assertion.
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

}  // namespace Game::Map
