#pragma once

#include "eng/render/Color.h"
#include "eng/render/MaterialPropertyBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class Material;
class SceneObject;
}  // namespace eng
namespace Game::Map::PictureController {
class PictureMarker;
}

namespace Game::Mechanisms {

class BallObject;

// Colours of the level's balls, given through each ball's material property
// block ("_LColor" lit side, "_SColor" shadow side, "_LCurvature"; the lit
// shader's "_LightColor"/"_ShadowColor" carry the same two colours) from a
// source material's "_LightColor", "_ShadowColor" and "_Curvature". Active
// balls draw one of `ballMaterials`, grey balls take `ballInactiveMaterial`,
// simulated grey balls one of `simulatedVariants` (the colour scheme's) or
// `ballSimulatedMaterial`. The level flow fills these from the level's
// templates; until it does, the ball colours of the look guide are used.
// While UseWhiteBalls is set (the debug panel) every recoloured ball is white.
class BallColorsController {
public:
    static inline bool UseWhiteBalls = false;

    static constexpr std::uint32_t kPalette[] = {0xE8483B, 0xF7C531, 0x3C8DE0, 0x4CBF5C, 0x9B5DE5, 0xF78C2A};
    static constexpr std::uint32_t kWhite = 0xF4F4F4;
    static constexpr std::uint32_t kGrey = 0x9AA0A8;
    static constexpr std::uint32_t kSimulatedGrey = 0xB4B9C0;
    // World units a picture ray travels from a ball towards the camera.
    static constexpr float kPictureRayLength = 100.0f;

    std::vector<std::shared_ptr<eng::Material>> ballMaterials;
    std::shared_ptr<eng::Material> ballInactiveMaterial;
    std::shared_ptr<eng::Material> ballSimulatedMaterial;
    std::vector<std::shared_ptr<eng::Material>> simulatedVariants;

    // The level's colour templates: one child per active colour (registry
    // key 0), the grey waiting ball (5) and the grey simulated ball (6); each
    // gives its renderer's shared material. A template not given keeps what
    // is set.
    struct Templates {
        const eng::SceneObject* ballColors = nullptr;
        const eng::SceneObject* inactiveBall = nullptr;
        const eng::SceneObject* simulatedBall = nullptr;
    };
    void ControllerInit(const Templates& templates);
    // A source material's lit and shadow colours as it draws them: its main
    // colour times its "_LightColor" / "_ShadowColor" (a material without them:
    // its main colour and a darker shade of it).
    static eng::Color LightColorOf(const eng::Material& material);
    static eng::Color ShadowColorOf(const eng::Material& material);

    void ColorizeBall(BallObject& ball);
    void ColorizeBall(BallObject& ball, const eng::Color& color);
    void SetMaterialPropertyBlock(const eng::Material& targetMaterial, BallObject& ball);
    void ColorizeNonActiveBalls();
    void ColorizeSimulatedBalls();
    void ColorizeAllBalls();
    // Each active ball takes the colour of the picture behind it (a ray
    // towards the camera against the "PictureMarker" layer, the texture's
    // pixel at the hit); a ball the ray misses takes the base colour.
    void ColorizeActiveBallsFromPicture(Game::Map::PictureController::PictureMarker& pictureMarker);

    // The lit colour the ball was last given (white when never coloured).
    static eng::Color ColorOf(const BallObject& ball);

private:
    void Apply(BallObject& ball, const eng::Color& light, const eng::Color& shadow,
               const glm::vec4& curvature);
    void ColorizeInactive(BallObject& ball);
    void ColorizeSimulated(BallObject& ball, bool useVariants);

    eng::MaterialPropertyBlock m_block;
};

}  // namespace Game::Mechanisms
