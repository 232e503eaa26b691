#pragma once

#include "game/level/LevelCamera.h"

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Object.h"
#include "eng/render/Camera.h"

#include <memory>

namespace Core::MainCamera {

// The gameplay camera: the level logic sets a wanted position, and every
// frame the real camera (the scene's main camera) eases towards it; shakes
// and the completion close-up happen here too.
class CameraModule : public BaseControllers::BaseNonMonoModule {
public:
    CameraModule() : BaseNonMonoModule("Core.MainCamera.CameraModule") {}
    void ModuleInit() override;
    void ModuleUpdate() override;

    // The wanted position (in the debug alternative view, without its shift).
    glm::vec3 GetPosition() const;
    // The wanted position; in the debug alternative view the camera looks
    // from the side and above, shifted by kAltShift.
    void SetPosition(const glm::vec3& position, bool force);
    static constexpr glm::vec3 kAltShift{11.55f, 7.86f, 4.19f};
    // The camera's rotation in the normal view and in the alternative one.
    static glm::quat NormalRotation();
    static glm::quat AltRotation();
    void SetMoveSpeed(float speed, bool force);
    float GetMoveSpeed() const;
    void SetShakeTime(float seconds);
    // Flies to a pose looking at the target (the pot's close-up point); with
    // a plant camera (the new completion flow) to that camera's world
    // position, local rotation and field of view, as they stand in each frame
    // of the flight.
    void SetCloseUpMode(const glm::vec3& target, const eng::Camera* plantCamera = nullptr);
    Game::Map::CameraPositionController* positionController() { return m_controller.get(); }
    // A developer's zoom: the horizontal field of view is divided by it
    // (1, the default, changes nothing; values at or below 0 are ignored).
    void SetZoom(float zoom);
    float zoom() const { return m_zoom; }
    eng::Camera* camera() const { return m_camera.Get(); }

private:
    void Apply();

    eng::Handle<eng::Camera> m_camera;
    bool m_altPositionSet = false;
    float m_zoom = 1.0f;
    std::unique_ptr<Game::Map::CameraPositionController> m_controller;
};

}  // namespace Core::MainCamera
