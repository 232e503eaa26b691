/*
 * Drives the look and activation of the level's balls by listening to three global events and
 * passing the work to its colour, scale, model and particle helpers. A non-active ball that
 * collides goes through ActivateBall, a dying one only gets particles, and a change of the balls
 * data gives the active balls their model again. SetupBallColorAndScale prepares the balls already
 * in the MapTools list, while CreateBall brings in one made during play.
 */
#include "game/mechanisms/BallsController.h"

#include "game/core/DataEvents.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Random.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

BallsController::BallsController(Game::Views::BallViewDatabase ballDatabase)
    : m_model(std::move(ballDatabase))
{
    // The three handlers capture this, so their subscriptions must not outlive the controller;
    // ControllerDestroy drops them.
    m_greySubscription =
        Events::MapEvents::MapEvents::OnNonActiveBallCollide().Connect([this](Core::IBall& ball) {
            if (auto* b = dynamic_cast<BallObject*>(&ball)) {
                ActivateBall(*b);
            }
        });
    m_deathSubscription = Events::MapEvents::MapEvents::OnBallDeactivate().Connect(
        [this](eng::SceneObject& ball) { DeactivateBall(ball); });
    m_skinSubscription =
        Events::DataEvents::DataEvents::OnBallsDataChanged().Connect([this] { UpdateBallsModel(); });
}

BallsController::~BallsController() = default;

void BallsController::ControllerDestroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    // The subscriptions go before the balls are switched off, so an event raised by switching them
    // off no longer reaches this object.
    m_greySubscription.Reset();
    m_deathSubscription.Reset();
    m_skinSubscription.Reset();
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get()) {
            b->gameObject().SetActive(false);
        }
    }
}

void BallsController::SetupBallColorAndScale(bool scaleBalls)
{
    if (scaleBalls) {
        m_scale.SetupScale();
    }
    m_colors.ColorizeNonActiveBalls();
    m_colors.ColorizeSimulatedBalls();
    const auto& balls = Game::Map::MapTools::GetBalls();
    // Only the first live ball is needed, to reach the shared routine reserve and the world. With
    // 40 balls in the list the reserve is 80.
    for (const auto& h : balls) {
        if (BallObject* b = h.Get()) {
            // Every ball may wait in a cascade at once; balls made in play
            // (gates, multipliers) share the margin.
            b->ReserveActivationRoutines(2 * balls.size());
            m_particles.FillPools(b->gameObject().world());
            break;
        }
    }
    for (const auto& h : balls) {
        BallObject* b = h.Get();
        if (b == nullptr || b->ballType != BallObject::BallState::ACTIVE) {
            continue;
        }
        // A ball that starts out ACTIVE is marked here so that a later collision event makes
        // ActivateBall return at once. Coins are coloured like the rest but keep their own model.
        b->alreadyActivated = true;
        m_colors.ColorizeBall(*b);
        if (b->ballCoin != BallObject::BallCoin::Coin) {
            m_model.SetupModel(*b);
        }
    }
}

void BallsController::CreateBall(BallObject& ball)
{
    ball.gameObject().SetLayer(LayersController::ActiveBallLayer);
    ball.ballIsActive = true;
    ball.ActivateRigidbody();
    ball.alreadyActivated = true;
    // The callback is optional, and it runs once the ball has its layer and a running body.
    if (followBall) {
        followBall(ball);
    }
    m_colors.ColorizeBall(ball);
    m_scale.SetupScale(ball);
    m_model.SetupModel(ball);
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(&ball));
    ball.transform().SetLocalScale(glm::vec3(eng::Random::Range(0.42f, 0.58f)));
}

void BallsController::ActivateBall(BallObject& ball)
{
    // The same ball can be reported by several collisions; without this test each would repeat the
    // particles, sound and vibration.
    if (ball.alreadyActivated) {
        return;
    }
    ball.Activate(true, true);
    m_colors.ColorizeBall(ball);
    m_model.SetupModel(ball);
    m_particles.CreateActivationParticles(ball);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayBallActivationSound();
    }
    Core::Vibration::VibrationModule::VibrateTime(5);
}

void BallsController::DeactivateBall(eng::SceneObject& ball)
{
    m_particles.CreateDeactivationParticles(ball);
}

void BallsController::ApplyBallsColorsFromPicture(Game::Map::PictureController::PictureMarker& pictureMarker)
{
    m_colors.ColorizeActiveBallsFromPicture(pictureMarker);
}

void BallsController::UpdateBallsModel()
{
    m_model.UpdateBallModels();
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        BallObject* b = h.Get();
        if (b != nullptr && b->ballType == BallObject::BallState::ACTIVE &&
            b->ballCoin != BallObject::BallCoin::Coin) {
            m_model.SetupModel(*b);
        }
    }
}

}  // namespace Game::Mechanisms
