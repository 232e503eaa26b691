/*
 * Turns a camera into a plain view value and answers picking, position and size queries from the
 * shared one. Each query reads that view anew through Current(), so its answer is as fresh as the
 * last Set or SetFromCamera.
 */
#include "game/level/LevelCameraView.h"

#include "eng/physics/Plane3D.h"
#include "eng/physics/Ray3D.h"
#include "eng/render/Camera.h"

#include <glm/matrix.hpp>

namespace Game::Map {

eng::CameraView LevelCameraView::ViewOf(const eng::Camera& camera)
{
    eng::CameraView view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    const eng::Rect rect = camera.pixelRect();
    view.viewport = {rect.x, rect.y, rect.width, rect.height};
    return view;
}

// On false, worldPoint keeps whatever the caller had in it.
bool LevelCameraView::ScreenToPlane(const glm::vec2& screenPoint, glm::vec3& worldPoint)
{
    const eng::CameraView* view = Current();
    if (view == nullptr) {
        return false;
    }
    const eng::Ray3D ray = view->ScreenPointToRay(screenPoint);
    const eng::Plane3D plane{};
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) {
        return false;
    }
    worldPoint = ray.GetPoint(enter);
    // Rounding along the ray can leave a tiny z, so it is pinned to the plane.
    worldPoint.z = 0.0f;
    return true;
}

glm::vec3 LevelCameraView::Position()
{
    const eng::CameraView* view = Current();
    if (view == nullptr) {
        return glm::vec3(0.0f);
    }
    // The view matrix maps world to camera, so its inverse's last column is the camera's place: a
    // view that only shifts by (0, 0, -10) gives (0, 0, 10).
    return glm::vec3(glm::inverse(view->view)[3]);
}

float LevelCameraView::PixelWidth()
{
    const eng::CameraView* view = Current();
    // ViewOf packs the width into z; an empty viewport also gives 1, never zero.
    return view != nullptr && view->viewport.z > 0.0f ? view->viewport.z : 1.0f;
}

float LevelCameraView::PixelHeight()
{
    const eng::CameraView* view = Current();
    return view != nullptr && view->viewport.w > 0.0f ? view->viewport.w : 1.0f;
}

}  // namespace Game::Map
