/*
 * Gives each ball a light and a shadow colour through a property block, so the shared materials
 * are read but never changed. ControllerInit collects the template materials; the colouring
 * methods then pick a material or a plain colour by the ball's state, and their paths end in
 * Apply. Without a suitable material they fall back to fixed colours, so colouring also works
 * before ControllerInit. ColorOf reads back the light colour that Apply stored.
 */
#include "game/mechanisms/BallColorsController.h"

#include "game/level/MapTools.h"
#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Random.h"
#include "eng/physics/Physics3D.h"
#include "eng/physics/Ray3D.h"
#include "eng/physics/RaycastHit3D.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <cmath>
#include <iterator>

namespace Game::Mechanisms {

namespace {

// The shadow side of a guide colour: the same hue, darker.
eng::Color Shadow(const eng::Color& c)
{
    // Blue is reduced a little less than red and green, so shadows lean slightly cool: white (1,
    // 1, 1) becomes (0.62, 0.62, 0.66). Alpha is kept.
    return eng::Color(c.r * 0.62f, c.g * 0.62f, c.b * 0.66f, c.a);
}

// Calls f for each ball that still exists; a handle whose ball is gone is skipped, so f can take a
// reference.
template <class F>
void ForEachBall(F&& f)
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get()) {
            f(*b);
        }
    }
}

}  // namespace

void BallColorsController::Apply(BallObject& ball, const eng::Color& light, const eng::Color& shadow,
                                 const glm::vec4& curvature)
{
    // One block refilled for every ball: its storage is kept, and the ball's
    // renderer copies the values into the storage of its own block.
    eng::MaterialPropertyBlock& block = m_block;
    // The block is shared by successive calls, so it is emptied first to keep one ball's values
    // from reaching the next.
    block.Clear();
    // The pair is written under two sets of names, here and as _LightColor and _ShadowColor below.
    // ColorOf reads _LColor, so the two sets must stay equal.
    block.SetColor("_LColor", light);
    block.SetColor("_SColor", shadow);
    block.SetVector("_LCurvature", curvature);
    block.SetColor("_LightColor", light);
    block.SetColor("_ShadowColor", shadow);
    // The ball's own (shared) material may be tinted: the block's colours are the whole look.
    block.SetColor("_Color", eng::Color::White());
    ball.SetPropertyBlockBall(block);
}

namespace {

// Returns null for a null object, a missing renderer or a renderer without a material;
// ControllerInit takes that as nothing to use.
std::shared_ptr<eng::Material> SharedMaterialOf(const eng::SceneObject* object)
{
    const auto* renderer = object != nullptr ? object->GetComponent<eng::MeshRenderer>() : nullptr;
    return renderer != nullptr ? renderer->sharedMaterial() : nullptr;
}

}  // namespace

// Can run again with partial templates. A null ballColors keeps the current list, while a given
// one replaces it, even if no child yields a material. The inactive and simulated materials change
// only when a new one is found.
void BallColorsController::ControllerInit(const Templates& templates)
{
    if (templates.ballColors != nullptr) {
        ballMaterials.clear();
        const eng::Transform& t = templates.ballColors->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i) {
            if (const eng::Transform* child = t.GetChild(i)) {
                // Children without a material leave no gap, so list positions can differ from
                // child positions: if the second of three has none, the third child's material
                // lands at index 1.
                if (auto m = SharedMaterialOf(&child->gameObject())) {
                    ballMaterials.push_back(std::move(m));
                }
            }
        }
    }
    if (auto m = SharedMaterialOf(templates.inactiveBall)) {
        ballInactiveMaterial = std::move(m);
    }
    if (auto m = SharedMaterialOf(templates.simulatedBall)) {
        ballSimulatedMaterial = std::move(m);
    }
}

// Multiplies the tint by the light colour per channel: a tint of 0.5 grey with light (1, 0.8, 0.6)
// gives (0.5, 0.4, 0.3). Alpha comes from the tint alone.
eng::Color BallColorsController::LightColorOf(const eng::Material& material)
{
    const eng::Color tint = material.color();
    if (!material.HasProperty("_LightColor")) {
        return tint;
    }
    const eng::Color light = material.GetColor("_LightColor");
    return eng::Color(tint.r * light.r, tint.g * light.g, tint.b * light.b, tint.a);
}

eng::Color BallColorsController::ShadowColorOf(const eng::Material& material)
{
    if (!material.HasProperty("_ShadowColor")) {
        // With no shadow colour of its own, the material gets one derived from its light colour,
        // which already includes the tint.
        return Shadow(LightColorOf(material));
    }
    const eng::Color tint = material.color();
    const eng::Color shadow = material.GetColor("_ShadowColor");
    return eng::Color(tint.r * shadow.r, tint.g * shadow.g, tint.b * shadow.b, tint.a);
}

void BallColorsController::SetMaterialPropertyBlock(const eng::Material& targetMaterial, BallObject& ball)
{
    // White balls get white for both light and shadow here, but keep the material's curvature. A
    // material without _Curvature gives zero.
    const bool white = UseWhiteBalls;
    const glm::vec4 curvature =
        targetMaterial.HasProperty("_Curvature") ? targetMaterial.GetVector("_Curvature") : glm::vec4(0.0f);
    Apply(ball, white ? eng::Color::White() : LightColorOf(targetMaterial),
          white ? eng::Color::White() : ShadowColorOf(targetMaterial), curvature);
}

void BallColorsController::ColorizeBall(BallObject& ball)
{
    if (!ballMaterials.empty()) {
        // The result is used directly as an index, so this relies on Range leaving out its upper
        // bound.
        const int index = eng::Random::Range(0, static_cast<int>(ballMaterials.size()));
        if (const auto& m = ballMaterials[static_cast<std::size_t>(index)]) {
            SetMaterialPropertyBlock(*m, ball);
        }
        // The palette below serves only when there are no materials at all; a null entry would
        // leave the ball's look unchanged.
        return;
    }
    const int index = eng::Random::Range(0, static_cast<int>(std::size(kPalette)));
    ColorizeBall(ball, eng::Color::FromHex(kPalette[index]));
}

void BallColorsController::ColorizeBall(BallObject& ball, const eng::Color& color)
{
    // Unlike the material path, white mode here still derives a darker shadow from the white, so
    // the two sides differ.
    const eng::Color light = UseWhiteBalls ? eng::Color::FromHex(kWhite) : color;
    Apply(ball, light, Shadow(light), glm::vec4(0.0f));
}

void BallColorsController::ColorizeInactive(BallObject& ball)
{
    if (ballInactiveMaterial) {
        SetMaterialPropertyBlock(*ballInactiveMaterial, ball);
    } else {
        ColorizeBall(ball, eng::Color::FromHex(kGrey));
    }
}

// Tries a random variant if asked, then the simulated material, then plain grey. A null variant
// falls through to the next choice instead of leaving the ball uncoloured.
void BallColorsController::ColorizeSimulated(BallObject& ball, bool useVariants)
{
    if (useVariants && !simulatedVariants.empty()) {
        const int index = eng::Random::Range(0, static_cast<int>(simulatedVariants.size()));
        if (const auto& m = simulatedVariants[static_cast<std::size_t>(index)]) {
            SetMaterialPropertyBlock(*m, ball);
            return;
        }
    }
    if (ballSimulatedMaterial) {
        SetMaterialPropertyBlock(*ballSimulatedMaterial, ball);
    } else {
        ColorizeBall(ball, eng::Color::FromHex(kSimulatedGrey));
    }
}

void BallColorsController::ColorizeNonActiveBalls()
{
    ForEachBall([this](BallObject& b) {
        if (b.ballType == BallObject::BallState::NON_ACTIVE) {
            ColorizeInactive(b);
        }
    });
}

void BallColorsController::ColorizeSimulatedBalls()
{
    ForEachBall([this](BallObject& b) {
        if (b.ballType == BallObject::BallState::NON_ACTIVE_SIMULATED) {
            ColorizeSimulated(b, true);
        }
    });
}

// Recolours by state without the simulated variants, unlike ColorizeSimulatedBalls. Active balls
// draw a new random colour on each call.
void BallColorsController::ColorizeAllBalls()
{
    ForEachBall([this](BallObject& b) {
        switch (b.ballType) {
            case BallObject::BallState::NON_ACTIVE_SIMULATED:
                ColorizeSimulated(b, false);
                break;
            case BallObject::BallState::NON_ACTIVE:
                ColorizeInactive(b);
                break;
            case BallObject::BallState::ACTIVE:
                ColorizeBall(b);
                break;
        }
    });
}

void BallColorsController::ColorizeActiveBallsFromPicture(
    Game::Map::PictureController::PictureMarker& pictureMarker)
{
    const std::shared_ptr<eng::Texture2D> picture = pictureMarker.GetTexture2D();
    // The first material is used rather than a random one, so all the active balls share one
    // shadow and curvature and differ only in their light colour.
    const eng::Material* base = ballMaterials.empty() ? nullptr : ballMaterials.front().get();
    const eng::Color baseLight = base != nullptr ? LightColorOf(*base) : eng::Color::FromHex(kPalette[2]);
    const eng::Color baseShadow = base != nullptr ? ShadowColorOf(*base) : Shadow(baseLight);
    const glm::vec4 curvature = base != nullptr ? base->GetVector("_Curvature") : glm::vec4(0.0f);
    eng::Physics3D* physics = eng::Physics3D::Of(pictureMarker.gameObject().world());
    ForEachBall([&](BallObject& b) {
        if (b.ballType != BallObject::BallState::ACTIVE) {
            return;
        }
        // Starts from the base colour, which stays if there is no physics, no picture or no marker
        // in the ray's path.
        eng::Color light = baseLight;
        eng::RaycastHit3D hit;
        // Looks from the ball's centre along negative z, and only the picture marker's layer can
        // be hit, so other balls do not block the ray.
        const eng::Ray3D ray{b.transform().position(), glm::vec3(0.0f, 0.0f, -1.0f)};
        if (physics != nullptr && picture &&
            physics->Raycast(ray, kPictureRayLength, hit,
                             eng::LayerBit(LayersController::PictureMarkerLayer))) {
            // Scales the hit's texture coordinate to a pixel column: 0.51 across a picture 64 wide
            // gives 32.64, so column 32. The row works the same way with the height.
            const int x =
                static_cast<int>(std::floor(hit.textureCoord.x * static_cast<float>(picture->width())));
            const int y =
                static_cast<int>(std::floor(hit.textureCoord.y * static_cast<float>(picture->height())));
            light = picture->GetPixel(x, y);
        }
        Apply(b, light, baseShadow, curvature);
    });
}

// Returns the light colour last applied, or white for a ball that has no renderer or no property
// block yet.
eng::Color BallColorsController::ColorOf(const BallObject& ball)
{
    auto* renderer = ball.gameObject().GetComponent<eng::MeshRenderer>();
    if (renderer == nullptr || renderer->propertyBlock() == nullptr) {
        return eng::Color::White();
    }
    return renderer->propertyBlock()->GetColor("_LColor");
}

}  // namespace Game::Mechanisms
