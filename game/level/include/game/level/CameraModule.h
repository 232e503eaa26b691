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

    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& position, bool force);
    void SetMoveSpeed(float speed, bool force);
    float GetMoveSpeed() const;
    void SetShakeTime(float seconds);
    // Flies to a pose looking at the target (the pot's close-up point).
    void SetCloseUpMode(const glm::vec3& target);
    Game::Map::CameraPositionController* positionController() { return m_controller.get(); }
    eng::Camera* camera() const { return m_camera.Get(); }

private:
    void Apply();

    eng::Handle<eng::Camera> m_camera;
    std::unique_ptr<Game::Map::CameraPositionController> m_controller;
};

}  // namespace Core::MainCamera
