#pragma once

#include "eng/render/Color.h"
#include "eng/render/DrawList.h"
#include "eng/render/Overlay.h"
#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class Material;
class Mesh;
class PropertySheet;
class RenderTexture;
class Texture;

// One draw: a mesh with a material for count instances.
struct Batch {
    const Mesh* mesh;
    const Material* material;
    const PropertySheet* block;  // non-instanced overrides, or null
    const Texture* mainTexture;  // instead of the material's "_MainTex", or null
    const InstanceData* instances;
    std::size_t count;
};

// The view and lighting of the camera being drawn.
struct ViewState {
    glm::mat4 view{1.0f};
    glm::mat4 viewProj{1.0f};
    glm::vec3 lightDir{0.0f, 0.0f, -1.0f};  // towards the light
    glm::vec3 lightColor{0.0f};             // colour times intensity; black without a light
    glm::vec3 ambient{0.0f};
    bool shadows = false;
    float shadowStrength = 0.0f;
    glm::mat4 lightViewProj{1.0f};
};

// What the render system asks of a graphics API. The null back end does
// nothing; the GL back end draws. Calls come in frame order from the main
// thread: BeginFrame, then per camera SetTarget, Clear, SetView and Draw (and
// Blit for image effects), then DrawOverlay once over the whole screen,
// then EndFrame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isNull() const = 0;
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // target null: the screen. The rectangle is in pixels of the target.
    virtual void SetTarget(RenderTexture* target, const Rect& pixelRect) = 0;
    virtual void Clear(bool color, bool depth, const Color& clearColor) = 0;
    virtual void SetView(const ViewState& view) = 0;
    virtual void Draw(const Batch& batch) = 0;
    // Shadow map pass: BeginShadows, DrawShadowCaster for each caster batch,
    // EndShadows. Returns false when shadows cannot be drawn.
    virtual bool BeginShadows(const glm::mat4& lightViewProj) = 0;
    virtual void DrawShadowCaster(const Batch& batch) = 0;
    virtual void EndShadows() = 0;
    // Draws the source over the destination rectangle through the material.
    virtual void Blit(Texture& source, RenderTexture* destination, const Rect& pixelRect,
                      const Material& material) = 0;
    virtual bool ReadPixels(RenderTexture* source, std::vector<std::uint8_t>& rgba, int& width,
                            int& height) = 0;
    // Screen-pixel triangles over everything drawn so far, alpha blended,
    // one draw per run (scissored when clipped). Indices are already checked
    // against the vertices.
    virtual void DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                             std::span<const OverlayRun> runs) = 0;
    virtual void EndFrame() = 0;
};

}  // namespace eng
