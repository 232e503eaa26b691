/*
 * Decides how a level ends and then times its closing scene. Counted and lost balls come in
 * through BallCounted and BallDeactivated, which complete or fail the level at once or start a
 * wait that Update runs down. Completion starts a chain of stages in Update: let the balls settle,
 * freeze them, show the close-up, report the animation over. The old and new flows send the same
 * signals at different points of that chain. CreateLevelCompleteListener clears the flags of the
 * previous level and has to come before the level's first ball.
 */
#include "game/level/LevelCompleteController.h"

#include "game/core/ConfigUtils.h"
#include "game/mechanisms/bombs/Bombs.h"

#include "eng/core/Log.h"

#include <cmath>
#include <limits>

namespace Game::LevelComplete {

// One value outside 0..1, or a zero, rejects the whole list, so "0.7,80" gives the defaults. The
// result is never empty, which GetBallsCountToFinish relies on when it takes the first entry.
std::vector<float> LevelCompleteController::ParseStarsPercent(std::string_view text)
{
    std::vector<float> values = Config::ConfigUtils::ConvertToFloatArray(text);
    bool ok = !values.empty();
    for (const float v : values) {
        ok = ok && std::isfinite(v) && v > 0.0f && v <= 1.0f;
    }
    if (!ok) {
        eng::LogWarning("level", "levelCompleteStarsPercent \"" + std::string(text.substr(0, 60)) +
                                     "\" is not a list of fractions; 0.7,0.8,0.9 is used");
        return {0.7f, 0.8f, 0.9f};
    }
    return values;
}

// The last threshold reached decides, so the list is expected in rising order: 0.85 against 0.7,
// 0.8, 0.9 gives 2.
int LevelCompleteController::EvalStarsAmountForLevel(float fraction, const std::vector<float>& thresholds)
{
    int stars = 0;
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        if (thresholds[i] <= fraction) {
            stars = static_cast<int>(i) + 1;
        }
    }
    return stars;
}

// Cuts off instead of rounding, so 0.999 shows 99 and 100 is kept for a reached target. The
// infinity BallCounted sends for a target of zero also shows 100.
int LevelCompleteController::CounterValue(float fraction)
{
    if (!std::isfinite(fraction) || fraction >= 1.0f) {
        return 100;
    }
    return fraction <= 0.0f ? 0 : static_cast<int>(fraction * 100.0f);
}

void LevelCompleteController::CreateLevelCompleteListener(const Setup& setup)
{
    // The wait and stage timers are not cleared here, because each is set when its wait or stage
    // begins.
    m_setup = setup;
    m_percents = ParseStarsPercent(setup.starsPercent);
    m_completeCounter = 0;
    m_stars = 0;
    m_completeEventSent = false;
    m_firstBallEventSent = false;
    m_isFailed = false;
    m_failedSent = false;
    m_confettiSent = false;
    m_sinceComplete = 0.0f;
    m_wait = Wait::None;
    m_presentation = Presentation::None;
}

int BallsHeldAsLiquid()
{
    return Mechanisms::ConverterFromBalls::BallsHeldAsLiquid();
}

// Balls held as liquid still count as in play, so a level does not fail while its last balls are
// in that form. A callback that is not set counts as zero.
int LevelCompleteController::ActiveBalls() const
{
    const LevelBallsView& balls = m_setup.balls;
    return (balls.activeBallCount ? balls.activeBallCount() : 0) +
           (balls.ballsHeldAsLiquid ? balls.ballsHeldAsLiquid() : 0);
}

int LevelCompleteController::BaseCount() const
{
    return m_setup.maxBallCountOverride > 0 ? m_setup.maxBallCountOverride : m_setup.totalBallsOnLevelStart;
}

// The target is cut to a whole number: 25 balls at a first threshold of 0.7 need 17, and a riddle
// with 30 needs 28. A ball count override switches the riddle rule off.
int LevelCompleteController::GetBallsCountToFinish() const
{
    const float n = static_cast<float>(BaseCount());
    if (m_setup.maxBallCountOverride <= 0 && m_setup.levelType == LevelType::Riddle) {
        return static_cast<int>(n * 0.95f);
    }
    return static_cast<int>(m_percents.front() * n);
}

void LevelCompleteController::BallCounted()
{
    if (m_isFailed) {
        return;  // removed, not counted
    }
    ++m_completeCounter;
    const int target = GetBallsCountToFinish();
    // Progress towards the target, not the share of all balls; the stars below use the latter.
    const float fraction = target > 0 ? static_cast<float>(m_completeCounter) / static_cast<float>(target)
                                      : std::numeric_limits<float>::infinity();
    changeAmount.Send(fraction);
    const int base = BaseCount();
    const float starsFraction =
        base > 0 ? static_cast<float>(m_completeCounter) / static_cast<float>(base) : 1.0f;
    const int stars = EvalStarsAmountForLevel(starsFraction, m_percents);
    // The lower bound matters because the target is cut down: 17 of 25 meets it, yet 0.68 is under
    // a first threshold of 0.7 and would earn no star.
    m_stars = stars < 1 ? 1 : (stars > 3 ? 3 : stars);
    if (!m_firstBallEventSent) {
        m_firstBallEventSent = true;
        firstBallCollected.Send();
    }
    // Comes last, since it may complete the level on the spot and the stars and first-ball signal
    // must be settled by then.
    LevelCompleteCheck();
}

bool LevelCompleteController::HasBonusPot() const
{
    return m_setup.levelType == LevelType::Bonus && m_setup.bonusPot.present && m_setup.bonusPot.present();
}

void LevelCompleteController::LevelCompleteCheck()
{
    const int active = ActiveBalls();
    if (HasBonusPot()) {
        // The pot's level ends when its queue is out and no ball is left in
        // play: with the extra coin given it completes, else the coin is offered.
        m_wait = Wait::None;
        const BonusPotView& pot = m_setup.bonusPot;
        if (m_completeEventSent || active > 0 || !pot.allBallsDetached || !pot.allBallsDetached()) {
            return;
        }
        if (pot.oneMoreCoinSpawned && pot.oneMoreCoinSpawned()) {
            LevelComplete();
        } else {
            offerOneMoreCoin.Send();
        }
        return;
    }
    const bool targetMet = m_completeCounter >= GetBallsCountToFinish();
    // Each counted ball restarts this controller's own waits only.
    m_wait = Wait::None;
    if (targetMet && !m_completeEventSent) {
        // With balls still in play the end is put off, and each further counted ball starts the
        // delay anew; with none left the level completes at once.
        if (active > 0) {
            m_wait = Wait::Complete;
            m_waitLeft = kCompleteDelay;
        } else {
            LevelComplete();
        }
        return;
    }
    if (m_completeEventSent) {
        return;
    }
    if (active > 0) {
        // Riddle levels get no timeout while balls remain in play.
        if (m_setup.levelType != LevelType::Riddle) {
            m_wait = Wait::NotEnough;
            m_waitLeft = kNotEnoughBallsDelay;
        }
    } else if (m_firstBallEventSent && !m_failedSent) {
        m_failedSent = true;
        LevelFailed();
        notEnoughBalls.Send();
    }
}

void LevelCompleteController::BallDeactivated()
{
    if (HasBonusPot()) {
        // A pot's last ball that misses the pot ends the level too; a level
        // waiting for a counted ball would never end.
        LevelCompleteCheck();
        return;
    }
    // Covers the case where no ball was ever counted. After the first one, the check in
    // BallCounted and its waits decide the outcome.
    if (m_setup.levelType == LevelType::Bonus || m_firstBallEventSent || m_failedSent) {
        return;
    }
    if (ActiveBalls() == 0) {
        // Sent once per level: later deaths would reopen the screens and count the failure again.
        m_failedSent = true;
        LevelFailed();
        levelFailed.Send();
    }
}

void LevelCompleteController::ExternalFailure()
{
    // The first outcome stands: a level already failed or completed ignores this.
    if (m_failedSent || m_completeEventSent) {
        return;
    }
    m_failedSent = true;
    m_wait = Wait::None;
    LevelFailed();
    levelFailed.Send();
}

void LevelCompleteController::ForceLevelCompleted()
{
    // Sends the first-ball signal if it is still due, so listeners get it before the completion
    // signals even when no ball was counted.
    if (!m_firstBallEventSent) {
        m_firstBallEventSent = true;
        firstBallCollected.Send();
    }
    m_wait = Wait::None;
    LevelComplete();
}

// Only marks the failure, after which BallCounted ignores balls. The caller sends the signal, as
// the reason differs.
void LevelCompleteController::LevelFailed()
{
    m_isFailed = true;
    m_wait = Wait::None;
}

void LevelCompleteController::LevelComplete()
{
    if (m_completeEventSent) {
        return;
    }
    m_completeEventSent = true;
    m_sinceComplete = 0.0f;
    // A forced completion can arrive with no ball counted; it still earns one star.
    if (m_stars < 1) {
        m_stars = 1;
    }
    completed.Send();
    // The new flow sends this signal from Freeze instead, together with the close-up.
    if (!m_setup.newFlow) {
        levelComplete.Send();
    }
    m_presentation = Presentation::Settling;
    m_presentationTime = 0.0f;
    m_settleWaited = 0.0f;
    m_nextSettleTest = kSettleFirstWait;
}

void LevelCompleteController::Freeze()
{
    if (m_setup.balls.freezeActiveBalls) {
        m_setup.balls.freezeActiveBalls();
    }
    frozen.Send();
    if (m_setup.newFlow) {
        closeUp.Send();
        levelComplete.Send();
        m_presentation = Presentation::AwaitAnimationOver;
        m_presentationTime = 0.0f;
    } else {
        m_presentation = Presentation::FrozenOld;
        m_presentationTime = 0.0f;
    }
}

void LevelCompleteController::Update(float deltaTime)
{
    if (m_completeEventSent) {
        m_sinceComplete += deltaTime;
        // Runs on the time since completion, independent of the presentation stage.
        if (!m_setup.newFlow && !m_confettiSent && m_sinceComplete >= kOldFlowConfettiDelay) {
            m_confettiSent = true;
            confetti.Send();
        }
    }
    if (m_wait != Wait::None) {
        m_waitLeft -= deltaTime;
        if (m_waitLeft <= 0.0f) {
            const Wait fired = m_wait;
            // Cleared before acting, so that a wait fires once.
            m_wait = Wait::None;
            if (fired == Wait::Complete) {
                LevelComplete();
            } else if (!m_completeEventSent && !m_failedSent) {
                m_failedSent = true;
                LevelFailed();
                notEnoughBalls.Send();
            }
        }
    }
    switch (m_presentation) {
        case Presentation::Settling: {
            m_presentationTime += deltaTime;
            // The small tolerance lets a test run on the frame where summed frame times fall just
            // short of the mark.
            if (m_presentationTime + 1e-5f < m_nextSettleTest) {
                break;
            }
            const bool settled = !m_setup.balls.activeBallsSettled || m_setup.balls.activeBallsSettled();
            // Freezes once the balls rest or, failing that, when the steps waited add up to
            // kSettleMaxWait, so a ball that keeps rolling cannot hold up the ending.
            if (settled || m_settleWaited >= kSettleMaxWait - 1e-4f) {
                Freeze();
            } else {
                m_settleWaited += kSettleStep;
                m_nextSettleTest += kSettleStep;
            }
            break;
        }
        case Presentation::FrozenOld:
            // Old flow: close-up 0.2 s after the freeze; the screen 3.8 s after the event.
            m_presentationTime += deltaTime;
            if (m_presentationTime >= kOldFlowCloseUpDelay) {
                closeUp.Send();
                m_presentation = Presentation::AwaitAnimationOver;
            }
            break;
        case Presentation::AwaitAnimationOver:
            m_presentationTime += deltaTime;
            // The new flow counts from the freeze, the old one from the completion itself, so time
            // spent settling shortens the old flow's remaining wait.
            if (m_setup.newFlow ? m_presentationTime >= kAnimationOverDelayNew
                                : m_sinceComplete >= kAnimationOverDelayOld) {
                m_presentation = Presentation::Done;
                completeAnimationOver.Send();
            }
            break;
        default:
            break;
    }
}

}  // namespace Game::LevelComplete
