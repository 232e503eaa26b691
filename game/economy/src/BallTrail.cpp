/*
 * Sizes a skin's trail to the ball it hangs under and, for the coloured kind, tints it from that
 * ball's material. The ball and the trail renderer are looked up anew at each call, so nothing
 * here holds a pointer that could go stale. The coloured trail counts frames in Update and then
 * runs its set-up once, which first applies the width and then the colour.
 */
#include "game/economy/BallTrail.h"

#include "game/mechanisms/BallObject.h"

#include "eng/core/Random.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace Game::Skins {

namespace {

Game::Mechanisms::BallObject* BallAbove(const eng::SceneObject& object)
{
    return object.GetComponentInParent<Game::Mechanisms::BallObject>();
}

}  // namespace

eng::TrailRenderer* BallTrail::Trail() const
{
    return gameObject().GetComponent<eng::TrailRenderer>();
}

// Reads the x axis alone, so the ball is taken to be scaled evenly. Without a ball above, the
// factor is 1 and the width is plain kWidthFactor.
float BallTrail::BallScale() const
{
    const Game::Mechanisms::BallObject* ball = BallAbove(gameObject());
    return ball != nullptr ? ball->transform().localScale().x : 1.0f;
}

void BallTrail::Setup()
{
    if (eng::TrailRenderer* trail = Trail()) {
        trail->widthMultiplier = kWidthFactor * BallScale();
    }
}

void BallTrail::Toggle(bool isActive)
{
    if (eng::TrailRenderer* trail = Trail()) {
        trail->SetEnabled(isActive);
        // Clearing after the switch drops the points already laid, so a trail turned on again
        // draws no streak from its old place.
        trail->Clear();
    }
}

void BallColoredTrail::Update()
{
    // Negative means done. Starting from 2, two updates count down, the third runs Setup and the
    // -1 stops it from running again.
    if (m_framesToSetup < 0) {
        return;
    }
    if (m_framesToSetup > 0) {
        --m_framesToSetup;
        return;
    }
    m_framesToSetup = -1;
    Setup();
}

void BallColoredTrail::Setup()
{
    BallTrail::Setup();
    eng::TrailRenderer* trail = Trail();
    Game::Mechanisms::BallObject* ball = BallAbove(gameObject());
    const auto* renderer = ball != nullptr ? ball->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
    // Leaving here keeps the width that was just set and the gradient as it was.
    if (trail == nullptr || renderer == nullptr || renderer->sharedMaterials().empty() ||
        !renderer->sharedMaterials().front()) {
        return;
    }
    eng::Color color = renderer->sharedMaterials().front()->GetColor("_LightColor");
    // A skin without a light colour of its own (white, or none set) takes one of the palette.
    if (color == eng::Color::White() || color.a == 0.0f) {
        if (colors.empty()) {
            return;
        }
        color = colors[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(colors.size())))];
    }
    const eng::Gradient& old = trail->colorGradient;
    // Two equal keys at 0 and 1 give one flat colour along the trail; the fade stays with the
    // existing alpha keys.
    std::vector<eng::GradientColorKey> keys = {{eng::Color(color.r, color.g, color.b, 1.0f), 0.0f},
                                               {eng::Color(color.r, color.g, color.b, 1.0f), 1.0f}};
    trail->colorGradient.SetKeys(std::move(keys), old.alphaKeys());
}

}  // namespace Game::Skins
