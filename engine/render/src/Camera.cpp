/*
 * Converts points between world, viewport (0 to 1) and pixel space for a camera, and keeps a list
 * of the enabled cameras. The size in pixels comes from the target and the camera's rect, the
 * aspect from that size, and the projection from the aspect; all are worked out again on each
 * call, so changed settings count at once. World to screen goes through viewport space, and so
 * does the way back. Cameras enter the shared registry in OnEnable and leave it in OnDisable or
 * the destructor.
 */
#include "eng/render/Camera.h"

#include "eng/render/RenderTexture.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::vector<Camera*>& Registry()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files start.
    static std::vector<Camera*> registry;
    return registry;
}
}  // namespace

// m_registered is left out: the settings are copied but not the place in the registry, which a
// copy gains through its own OnEnable.
Camera::Camera(const Camera& other)
    : Component(other),
      orthographic(other.orthographic),
      fieldOfView(other.fieldOfView),
      orthographicSize(other.orthographicSize),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      depth(other.depth),
      cullingMask(other.cullingMask),
      rect(other.rect),
      targetTexture(other.targetTexture)
{
}

Camera::~Camera()
{
    // Covers a camera destroyed while still enabled; the registry holds plain pointers and would
    // keep a dangling one.
    if (m_registered) {
        std::erase(Registry(), this);
    }
}

const std::vector<Camera*>& Camera::All()
{
    return Registry();
}

Camera* Camera::main()
{
    // With several tagged cameras the one enabled first wins, as the registry keeps the order of
    // enabling.
    for (Camera* c : Registry()) {
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

void Camera::OnEnable()
{
    if (!m_registered) {
        Registry().push_back(this);
        m_registered = true;
    }
}

void Camera::OnDisable()
{
    if (m_registered) {
        std::erase(Registry(), this);
        m_registered = false;
    }
}

int Camera::targetWidth() const
{
    // A screen size of 0 counts as 1, which keeps later divisions by the size valid.
    return targetTexture ? targetTexture->width() : std::max(1, Screen::width);
}
int Camera::targetHeight() const
{
    return targetTexture ? targetTexture->height() : std::max(1, Screen::height);
}

Rect Camera::pixelRect() const
{
    // The edges are clamped, not the width: x -0.25 with width 0.5 gives edges 0 and 0.25, so 200
    // pixels of an 800 pixel target.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f);
    float y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    auto w = static_cast<float>(targetWidth());
    auto h = static_cast<float>(targetHeight());
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const
{
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const
{
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const
{
    Rect r = pixelRect();
    // An empty rectangle gives 1, so the projection never divides by zero.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const
{
    const Transform& t = transform();
    // Scale is left out on purpose of the matrix: a scaled object must not stretch the view.
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along its own +z, OpenGL view space along -z. The flip turns a point 5
    // units ahead into view z -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const
{
    float a = aspect();
    // Near stays above 0 and far beyond near, since the matrices divide by their difference and
    // the perspective one needs a positive near plane.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float s = orthographicSize;
        // The size is half the visible height: size 5 at aspect 2 shows 20 by 10 units.
        return glm::ortho(-s * a, s * a, -s, s, n, f);
    }
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return glm::perspective(glm::radians(fov), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // Guards the division for a point in the camera plane, where w is 0. The returned z is the
    // distance ahead of the camera, negative behind it.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    float d = viewport.z;
    glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    glm::vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, -d};
    } else {
        // Half the view height at distance 1. At 90 degrees it is 1, so at distance 10 the top
        // edge lies 10 units above the axis.
        float t = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
        view = {ndc.x * d * t * aspect(), ndc.y * d * t, -d};
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    Rect r = pixelRect();
    float w = r.width > 0.0f ? r.width : 1.0f;
    float h = r.height > 0.0f ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const
{
    float n = std::max(nearClipPlane, 1e-4f);
    glm::vec3 a = ViewportToWorldPoint({viewport, n});
    // A second point one unit deeper gives the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective.
    glm::vec3 b = ViewportToWorldPoint({viewport, n + 1.0f});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace eng
