/*
 * Keeps a stored countdown for each ball effect and the id of the one in use, with -1 for none.
 * Nothing is ticked down: each effect stores its start, its finish and the seconds spent paused,
 * and the time left is worked out against the UTC clock when asked. LoadData creates the stored
 * values and has to run before the record is used. AddEffect grants time and makes the effect the
 * active one, while SwitchEffect pauses the one it replaces, so that its time is kept.
 */
#include "game/economy/BallEffectsData.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BallEffectActivatedEvent.h"
#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <cmath>
#include <exception>

namespace Game::Skins {

namespace {

constexpr std::string_view kChannel = "Skins";

// An effect never granted finishes in 2000, so it counts as expired and AddTime starts it afresh.
Core::DateTime Default2000()
{
    return Core::DateTime::FromCalendar(2000, 1, 1);
}

Core::DateTime Plus(const Core::DateTime& date, double seconds)
{
    return Core::DateTime(
        date.Ticks() + std::llround(seconds * static_cast<double>(Core::DateTime::kTicksPerSecond)),
        Core::DateTimeKind::Utc);
}

double SecondsBetween(const Core::DateTime& from, const Core::DateTime& to)
{
    return static_cast<double>(to.Ticks() - from.Ticks()) /
           static_cast<double>(Core::DateTime::kTicksPerSecond);
}

std::string Key(std::string_view prefix, std::string_view name)
{
    std::string key(prefix);
    key += name;
    return key;
}

}  // namespace

BallEffectsConfig BallEffectsConfig::From(const Config::LumenoConfig& config)
{
    BallEffectsConfig result;
    if (!config.ballEffectConfig.HasValue()) {
        return result;
    }
    const nlohmann::json& section = *config.ballEffectConfig.value;
    // A missing key keeps the default without a log line, while 30.5 is malformed because only
    // whole numbers pass.
    const auto it = section.is_object() ? section.find("durationMinutes") : section.end();
    if (!section.is_object() || (it != section.end() && !it->is_number_integer())) {
        eng::LogError(kChannel, "The ball effect configuration is malformed; effects last 30 minutes");
        return result;
    }
    if (it != section.end()) {
        const std::int64_t minutes = it->get<std::int64_t>();
        if (minutes < 0 || minutes > 100000) {
            eng::LogError(kChannel, eng::Str("The ball effect duration ", minutes,
                                             " is out of range; 30 minutes are used"));
        } else {
            result.durationMinutes = static_cast<int>(minutes);
        }
    }
    return result;
}

// The stored keys are built from the name, so renaming an effect cuts it off from its saved time.
BallEffectSaveData::BallEffectSaveData(int id, std::string_view name)
    : m_id(id),
      m_startTime(Key("BallEffectStart_", name), Default2000()),
      m_finishTime(Key("BallEffectEnd_", name), Default2000()),
      m_isPaused(Key("BallEffectIsPaused_", name), false),
      m_pausedTime(Key("BallEffectPauseTime_", name), -1.0f),
      m_pauseStartTime(Key("BallEffectPauseStart_", name), Default2000())
{
}

double BallEffectSaveData::PauseSeconds() const
{
    double seconds = m_pausedTime.GetValue();
    if (IsPaused()) {
        seconds += SecondsBetween(m_pauseStartTime.GetValue(), Core::DateTime::UtcNow());
    }
    return seconds;
}

// While paused, this moves on with the clock, so the time left stands still. With a finish at
// 12:30 and a first pause since 12:10, at 12:40 the pause is 1800 seconds and the expiry 13:00:
// still 20 minutes left.
Core::DateTime BallEffectSaveData::ExpirationTime() const
{
    return Plus(m_finishTime.GetValue(), PauseSeconds());
}

Core::DateTime BallEffectSaveData::StartAdaptiveTime() const
{
    return Plus(m_startTime.GetValue(), PauseSeconds());
}

bool BallEffectSaveData::IsExpired() const
{
    return ExpirationTime() < Core::DateTime::UtcNow();
}

void BallEffectSaveData::TogglePause(bool paused)
{
    // A second pause would move the pause's start to now and lose the part already waited; a
    // second resume would add the same pause again.
    if (IsPaused() == paused) {
        return;
    }
    const Core::DateTime now = Core::DateTime::UtcNow();
    // The pause's start is written before the flag, so a kill between the two never
    // leaves a paused timer counting from an old start.
    if (paused) {
        m_pauseStartTime.SetValue(now);
    } else {
        m_pausedTime.SetValue(
            static_cast<float>(m_pausedTime.GetValue() + SecondsBetween(m_pauseStartTime.GetValue(), now)));
    }
    m_isPaused.SetValue(paused);
}

void BallEffectSaveData::AddTime(int minutes)
{
    // An expired effect restarts from now with its old pauses cleared; any other only gets a later
    // finish. With 10 of 30 minutes left, 30 more give 40 left of 60 in all.
    if (IsExpired()) {
        const Core::DateTime now = Core::DateTime::UtcNow();
        m_pausedTime.SetValue(0.0f);
        m_startTime.SetValue(now);
        m_pauseStartTime.SetValue(now);
        m_finishTime.SetValue(Plus(now, minutes * 60.0));
    } else {
        m_finishTime.SetValue(Plus(m_finishTime.GetValue(), minutes * 60.0));
    }
}

void BallEffectSaveData::End()
{
    const Core::DateTime dayAgo = Plus(Core::DateTime::UtcNow(), -86400.0);
    m_isPaused.SetValue(false);
    m_startTime.SetValue(dayAgo);
    m_finishTime.SetValue(dayAgo);
    m_pauseStartTime.SetValue(dayAgo);
    m_pausedTime.SetValue(0.0f);
}

void BallEffectsData::LoadData()
{
    m_activeEffectId =
        std::make_unique<Core::Save::PlayerPrefsIntValue>(std::string(kActiveBallEffectId), -1);
    // Pointers got from GetEffect before this are invalid afterwards. Ids are positions in
    // kBallEffectNames, so reordering the names changes which effect a stored active id means.
    m_effectSaves.clear();
    for (std::size_t i = 0; i < kBallEffectNames.size(); ++i) {
        m_effectSaves.push_back(
            std::make_unique<BallEffectSaveData>(static_cast<int>(i), kBallEffectNames[i]));
    }
}

BallEffectSaveData* BallEffectsData::GetEffect(int id) const
{
    for (const auto& effect : m_effectSaves) {
        if (effect->Id() == id) {
            return effect.get();
        }
    }
    return nullptr;
}

BallEffectSaveData* BallEffectsData::GetActiveEffect()
{
    // Reading also tidies up: an expired effect's id is replaced by -1, without a change signal.
    BallEffectSaveData* effect = GetEffect(ActiveEffectId());
    if (effect != nullptr && effect->IsExpired()) {
        m_activeEffectId->SetValue(-1);
        return nullptr;
    }
    return effect;
}

int BallEffectsData::TryGetNextEffect()
{
    // The lowest id with time left wins. It is stored as active but stays paused if it was; the
    // caller resumes it through SwitchEffect.
    for (const auto& effect : m_effectSaves) {
        if (!effect->IsExpired()) {
            m_activeEffectId->SetValue(effect->Id());
            return effect->Id();
        }
    }
    return -1;
}

void BallEffectsData::SwitchEffect(int id)
{
    BallEffectSaveData* active = GetActiveEffect();
    if (active != nullptr && active->Id() == id) {
        active->TogglePause(!active->IsPaused());
        NotifyChange();
        return;
    }
    if (active != nullptr) {
        active->TogglePause(true);
    }
    if (BallEffectSaveData* effect = GetEffect(id)) {
        effect->TogglePause(false);
    }
    m_activeEffectId->SetValue(id);
    NotifyChange();
}

void BallEffectsData::AddEffect(int id, int minutes)
{
    BallEffectSaveData* effect = GetEffect(id);
    if (effect == nullptr) {
        eng::LogError(kChannel, eng::Str("Ball effect ", id, " does not exist; nothing was added"));
        return;
    }
    if (minutes < 0) {
        eng::LogError(kChannel,
                      eng::Str("Ball effect ", id, " was offered ", minutes, " minutes; nothing was added"));
        return;
    }
    effect->AddTime(minutes);
    // SwitchEffect would toggle the pause of the effect already active, so that one only signals
    // the change and stays paused if it was. The time has to be added before the signal, or a
    // listener calling GetActiveEffect could find the effect expired and clear it.
    if (ActiveEffectId() == id) {
        NotifyChange();
    } else {
        SwitchEffect(id);
    }
    // The time is already stored by now, so a failed report is only logged.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            Game::Analytics::BallEffectActivatedEvent(id));
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("The ball effect ", id, " was not reported: ", failure.what()));
    }
}

// End leaves the active id alone, so it is cleared here. No change signal is raised.
void BallEffectsData::RemoveAllEffect()
{
    for (const auto& effect : m_effectSaves) {
        effect->End();
    }
    m_activeEffectId->SetValue(-1);
}

void BallEffectsData::NotifyChange()
{
    OnEffectChange.Send();
    Data::FeatureRecords::OnBallEffectChanged().Send();
}

int BallEffectsData::GetRandomEffect()
{
    return eng::Random::Range(0, static_cast<int>(kBallEffectNames.size()));
}

// Empty when no effect is active, or when the active one is paused or expired. Unlike
// GetActiveEffect, it leaves the stored id as it is.
std::string BallEffectsData::ActiveEffectTemplate() const
{
    const BallEffectSaveData* effect = GetEffect(ActiveEffectId());
    if (effect == nullptr || effect->IsPaused() || effect->IsExpired()) {
        return {};
    }
    return std::string(kBallEffectNames[static_cast<std::size_t>(effect->Id())]);
}

}  // namespace Game::Skins
