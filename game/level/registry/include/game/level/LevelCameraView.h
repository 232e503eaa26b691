#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CameraView.h"
#include "eng/scene/SceneObject.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace eng {
class Camera;
}

namespace Game::Map {

// The level camera as the mechanisms see it: the view that turns screen
// points into world points on the plane z = 0, its position and its pixel
// width. The level camera sets it every frame it moves; without one the
// mechanisms that need it ignore pointer input.
class LevelCameraView {
public:
    static const eng::CameraView* Current() { return s_view ? &*s_view : nullptr; }
    static void Set(const eng::CameraView& view) { s_view = view; }
    // The view a camera draws with: its own view and projection matrices and
    // its pixel viewport, so a screen point picks what that camera drew there.
    static eng::CameraView ViewOf(const eng::Camera& camera);
    static void SetFromCamera(const eng::Camera& camera) { s_view = ViewOf(camera); }
    static void Clear() { s_view.reset(); }

    // The world point on z = 0 under a screen point; false when the ray misses the plane.
    static bool ScreenToPlane(const glm::vec2& screenPoint, glm::vec3& worldPoint);
    // The camera's world position (origin when none is set).
    static glm::vec3 Position();
    // Pixels; 1 when none is set.
    static float PixelWidth();
    static float PixelHeight();

    // Held slider pins that ask the camera to stop following the balls: the
    // camera follows again when it is back at 0 (never below 0).
    static int CountSliderPinsLock() { return s_sliderPinsLock; }
    static void LockForSlider() { ++s_sliderPinsLock; }
    static void UnlockForSlider() { s_sliderPinsLock = s_sliderPinsLock > 0 ? s_sliderPinsLock - 1 : 0; }
    static void ResetSliderLocks() { s_sliderPinsLock = 0; }

    // Objects the camera follows besides the balls while they exist and are
    // switched on (a bomb or the drops a converter makes); the level clears
    // the list when it starts and when it ends.
    using ObjectList = std::vector<eng::Handle<eng::SceneObject>>;
    static void AddObject(eng::SceneObject& object) { s_objectsToFollow.emplace_back(&object); }
    static const ObjectList& ObjectsToFollow() { return s_objectsToFollow; }
    static void ClearObjectsToFollow() { s_objectsToFollow.clear(); }

private:
    static inline std::optional<eng::CameraView> s_view;
    static inline int s_sliderPinsLock = 0;
    static inline ObjectList s_objectsToFollow;
};

}  // namespace Game::Map
