#pragma once

#include "eng/physics/Ray3D.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {

// What picking needs to know about a camera; the render layer fills one in
// each frame. Screen points are in pixels with the origin at the bottom-left
// corner of the window and y up; the viewport is (x, y, width, height) in
// those pixels.
struct CameraView {
    glm::mat4 view{1.0f};        // world to camera
    glm::mat4 projection{1.0f};  // camera to clip space (OpenGL conventions)
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};

    // The ray from the near plane through a screen point, direction unit length.
    Ray3D ScreenPointToRay(const glm::vec2& screenPoint) const;
    // x, y in pixels; z is the distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // A perspective camera at `position` looking at `target`, y up.
    static CameraView Perspective(const glm::vec3& position, const glm::vec3& target,
                                  float verticalFovDegrees, const glm::vec2& screenSize,
                                  float nearPlane = 0.1f, float farPlane = 1000.0f);
    // An orthographic camera looking down -z; halfHeight world units from centre to top edge.
    static CameraView Orthographic(const glm::vec2& center, float halfHeight, const glm::vec2& screenSize,
                                   float cameraZ = 10.0f);
};

}  // namespace eng
