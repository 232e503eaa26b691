#pragma once

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AssetCatalogue;
class Camera;
class Material;
class Texture2D;
}  // namespace eng

namespace Game::Map {

// The level's backdrop: a soft vertical gradient, lighter at the top, from the
// background material's "_MiddleColor" (top) to its "_SideColor" (bottom),
// with the background theme's pattern ("_MainTex") laid over it at
// "_Brightness". The material is shared, so a colour scheme recolours it once.
class LevelBackground {
public:
    static constexpr std::string_view kShaderName = "Background";
    static constexpr int kRenderQueue = 1998;
    // The scheme brightness of every texture theme but the first.
    static constexpr float kThemeBrightness = 0.12f;

    // The shared background material (made on first use, mint gradient).
    static const std::shared_ptr<eng::Material>& Material();
    // Gives the camera the backdrop (once): a quad far in front of it that
    // always fills its view, whatever the window's shape.
    static void AttachTo(eng::Camera& camera);

    // The background texture themes: catalogue entries of type "texture"
    // labelled "backgroundTheme", in catalogue order.
    static std::vector<std::string> ThemeKeys(const eng::AssetCatalogue& catalogue);
    // The tileable pattern a theme asset describes ({"pattern": "dots" |
    // "stripes" | "checks" | "waves" | "stars" | "plain", "size": 64, "cells": 4}),
    // drawn in white with dark motifs; made once per key. An unknown or
    // broken asset gives the plain pattern (logged).
    static std::shared_ptr<eng::Texture2D> ThemeTexture(std::string_view key,
                                                        const eng::AssetCatalogue& catalogue);
    // Forgets the material and the textures (tests).
    static void Reset();
};

// The quad under a camera that carries the backdrop; it follows the camera's
// field of view and aspect every frame.
class LevelBackdrop : public eng::Component {
public:
    ENG_COMPONENT(LevelBackdrop)
    // Distance in front of the camera, as a share of its far plane.
    static constexpr float kDepthShare = 0.9f;
    // How many pattern cells fit the view's height.
    static constexpr float kCellsHigh = 7.0f;
    // The quad is at least this wide for its height.
    static constexpr float kMinWidthPerHeight = 2.0f;

    void LateUpdate() override { Fit(); }
    void Fit();

    eng::Handle<eng::Camera> camera;

private:
    bool m_fitted = false;
    glm::vec3 m_lastFit{0.0f};
    // Storage the fitting reuses for the renderer's block, so a refit allocates nothing.
    eng::MaterialPropertyBlock m_block;
};

}  // namespace Game::Map
