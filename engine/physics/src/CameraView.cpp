/*
 * Converts between screen points and world space through a view matrix, a projection matrix and a
 * viewport held as x, y, width and height. The two factories fill all three so that the
 * conversions agree. Screen y grows upward from the viewport's lower edge.
 */
#include "eng/physics/CameraView.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace eng {

Ray3D CameraView::ScreenPointToRay(const glm::vec2& screenPoint) const
{
    // Maps the viewport to -1..1 on both axes: in an 800 by 600 viewport at the origin, (400, 300)
    // gives (0, 0). The width and height must not be 0.
    const glm::vec2 ndc((screenPoint.x - viewport.x) / viewport.z * 2.0f - 1.0f,
                        (screenPoint.y - viewport.y) / viewport.w * 2.0f - 1.0f);
    const glm::mat4 inverse = glm::inverse(projection * view);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w other than 1 under perspective, so both points need the
    // divide before they can be subtracted.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray3D ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    return ray;
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec4 eye = view * glm::vec4(world, 1.0f);
    glm::vec4 clip = projection * eye;
    if (clip.w != 0.0f) {
        clip /= clip.w;
    }
    // The z returned is the distance in front of the camera along its view axis, not a clip depth;
    // it is negative for points behind the camera.
    return {viewport.x + (clip.x + 1.0f) * 0.5f * viewport.z,
            viewport.y + (clip.y + 1.0f) * 0.5f * viewport.w, -eye.z};
}

CameraView CameraView::Perspective(const glm::vec3& position, const glm::vec3& target,
                                   float verticalFovDegrees, const glm::vec2& screenSize, float nearPlane,
                                   float farPlane)
{
    CameraView c;
    c.view = glm::lookAt(position, target, glm::vec3(0.0f, 1.0f, 0.0f));
    c.projection =
        glm::perspective(glm::radians(verticalFovDegrees), screenSize.x / screenSize.y, nearPlane, farPlane);
    c.viewport = {0.0f, 0.0f, screenSize.x, screenSize.y};
    return c;
}

CameraView CameraView::Orthographic(const glm::vec2& center, float halfHeight, const glm::vec2& screenSize,
                                    float cameraZ)
{
    CameraView c;
    const float halfWidth = halfHeight * screenSize.x / screenSize.y;
    // cameraZ must not be 0, or eye and target coincide and the view has no direction.
    c.view = glm::lookAt(glm::vec3(center, cameraZ), glm::vec3(center, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    c.projection = glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.01f, 1000.0f);
    c.viewport = {0.0f, 0.0f, screenSize.x, screenSize.y};
    return c;
}

}  // namespace eng
