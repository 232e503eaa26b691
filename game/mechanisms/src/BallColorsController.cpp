#include "game/mechanisms/BallColorsController.h"

#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"

#include "eng/core/Random.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"

#include <iterator>

namespace Game::Mechanisms {

namespace {

// The shadow side: the same hue, darker.
eng::Color Shadow(const eng::Color& c)
{
    return eng::Color(c.r * 0.62f, c.g * 0.62f, c.b * 0.66f, c.a);
}

}  // namespace

void BallColorsController::ColorizeBall(BallObject& ball)
{
    if (UseWhiteBalls) {
        ColorizeBall(ball, eng::Color::FromHex(kWhite));
        return;
    }
    const int index = eng::Random::Range(0, static_cast<int>(std::size(kPalette)));
    ColorizeBall(ball, eng::Color::FromHex(kPalette[index]));
}

void BallColorsController::ColorizeBall(BallObject& ball, const eng::Color& color)
{
    eng::MaterialPropertyBlock block;
    if (auto* renderer = ball.gameObject().GetComponent<eng::MeshRenderer>()) {
        renderer->GetPropertyBlock(block);
    }
    // The ball shader's names, and the lit shader's own for the same two sides.
    block.SetColor("_LColor", color);
    block.SetColor("_SColor", Shadow(color));
    block.SetColor("_LightColor", color);
    block.SetColor("_ShadowColor", Shadow(color));
    ball.SetPropertyBlockBall(block);
}

void BallColorsController::ColorizeNonActiveBalls()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get(); b != nullptr && b->ballType == BallObject::BallState::NON_ACTIVE) {
            ColorizeBall(*b, eng::Color::FromHex(kGrey));
        }
    }
}

void BallColorsController::ColorizeSimulatedBalls()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get(); b != nullptr && b->ballType == BallObject::BallState::NON_ACTIVE_SIMULATED) {
            ColorizeBall(*b, eng::Color::FromHex(kSimulatedGrey));
        }
    }
}

void BallColorsController::ColorizeAllBalls()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get(); b != nullptr && b->ballType == BallObject::BallState::ACTIVE) {
            ColorizeBall(*b);
        }
    }
}

eng::Color BallColorsController::ColorOf(const BallObject& ball)
{
    auto* renderer = ball.gameObject().GetComponent<eng::MeshRenderer>();
    if (renderer == nullptr || renderer->propertyBlock() == nullptr) {
        return eng::Color::White();
    }
    return renderer->propertyBlock()->GetColor("_LColor");
}

}  // namespace Game::Mechanisms
