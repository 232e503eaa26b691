#pragma once

#include "eng/render/Color.h"
#include "eng/render/Ray.h"
#include "eng/render/Rect.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class RenderTexture;
template <class T>
class TypeBuilder;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

// A view placed by its transform, looking along the transform's forward
// (+z) axis with its up (+y) axis up and +x to the right of the picture.
// Cameras render in ascending depth order; each draws the renderers whose
// layer is in its culling mask, into its viewport rectangle of the screen or
// of its target texture.
//
// Coordinates: screen points are pixels of the screen (or of the target
// texture) from the lower-left corner; viewport points are 0..1 across the
// camera's rectangle from its lower-left corner; in both the z component is
// the distance in world units in front of the camera along its view axis.
class Camera : public Component {
public:
    ENG_COMPONENT(Camera)
    static void Describe(TypeBuilder<Camera>& t);  // RenderTypes.cpp

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float orthographicSize = 5.0f;  // half the view's height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: draw layer n
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};        // viewport, 0..1 of the target
    // Null: the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // Size of what the camera draws into (target texture or screen), pixels.
    int targetWidth() const;
    int targetHeight() const;
    // The viewport in pixels of the target (the rectangle clamped to 0..1).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport.
    float aspect() const;

    // Right-handed view space looking down -z (the OpenGL convention), so
    // the world's +x stays to the right.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point (z is ignored); unit direction.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // True when the layer's bit is in the culling mask.
    bool DrawsLayer(int layer) const
    {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0;
    }

    // The first enabled camera tagged "MainCamera" (in enabling order), or null.
    static Camera* main();
    // Enabled cameras of every world in enabling order.
    static const std::vector<Camera*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_registered = false;
};

}  // namespace eng
