/*
 * Drives the level's main camera by stepping a pose controller and copying its pose onto the
 * engine camera. ModuleInit builds the controller from the camera's current state, ModuleUpdate
 * advances it once per call, and Apply writes the position, rotation and field of view. The
 * position, speed, shake and close-up calls go through the controller and do nothing until
 * ModuleInit has made it.
 */
#include "game/level/CameraModule.h"

#include "game/core/DebugVariables.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <cmath>

namespace Core::MainCamera {

void CameraModule::ModuleInit()
{
    m_camera = eng::Handle<eng::Camera>(eng::Camera::main());
    Game::Map::CameraPositionController::Pose start;
    if (eng::Camera* cam = m_camera.Get()) {
        start.position = cam->transform().position();
        start.rotation = Game::Map::LevelCameraMath::Rotation();
        start.fov = cam->fieldOfView;
    }
    m_controller = std::make_unique<Game::Map::CameraPositionController>(start);
    BaseNonMonoModule::ModuleInit();
}

void CameraModule::ModuleUpdate()
{
    if (!m_controller) {
        return;
    }
    // The random offset is drawn only while a shake is running, so calm frames take no numbers
    // from eng::Random.
    const glm::vec2 shake =
        m_controller->shakingTime() > 0.0f ? eng::Random::insideUnitCircle() : glm::vec2(0.0f);
    m_controller->Update(eng::Time::deltaTime, eng::Time::timeScale, shake);
    Apply();
}

void CameraModule::Apply()
{
    if (eng::Camera* cam = m_camera.Get()) {
        const auto& pose = m_controller->pose();
        cam->transform().SetPositionAndRotation(pose.position, pose.rotation);
        cam->fieldOfView = pose.fov;
        // The zoom divides the horizontal angle, while fieldOfView is vertical, so the angle is
        // converted there and back through the aspect. With 60 degrees, aspect 0.5 and zoom 2, the
        // horizontal angle is about 32.2, halved to 16.1, which gives a vertical angle of about
        // 31.6.
        if (m_zoom != 1.0f) {
            const float aspect = cam->aspect() > 0.0f ? cam->aspect() : 1.0f;
            const float horizontal = 2.0f * std::atan(std::tan(glm::radians(pose.fov) * 0.5f) * aspect);
            cam->fieldOfView = glm::degrees(2.0f * std::atan(std::tan(horizontal / m_zoom * 0.5f) / aspect));
        }
    }
}

void CameraModule::SetZoom(float zoom)
{
    // The negated test refuses NaN as well as zero and negative values; Apply divides by the zoom.
    if (!(zoom > 0.0f)) {
        return;
    }
    m_zoom = zoom;
    Apply();
}

glm::quat CameraModule::NormalRotation()
{
    return Game::Map::LevelCameraMath::Rotation();
}

glm::quat CameraModule::AltRotation()
{
    // Turned about z, then x, then y.
    return glm::angleAxis(glm::radians(-20.7f), glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::angleAxis(glm::radians(24.8f), glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::angleAxis(glm::radians(1.6f), glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::vec3 CameraModule::GetPosition() const
{
    if (!m_controller) {
        return glm::vec3(0.0f);
    }
    // Undoes the shift added by SetPosition. It tests the remembered flag and not the debug
    // variable, which may have been switched since the position was set.
    return m_altPositionSet ? m_controller->wanted() - kAltShift : m_controller->wanted();
}

void CameraModule::SetPosition(const glm::vec3& position, bool force)
{
    if (!m_controller || m_camera.Get() == nullptr) {
        return;
    }
    const bool alt = Core::Debug::DebugVariables::IsAltCameraAngle;
    m_altPositionSet = alt;
    m_controller->SetRotation(alt ? AltRotation() : NormalRotation());
    m_controller->SetPosition(alt ? position + kAltShift : position, force);
    // Without force the new pose reaches the camera at the next ModuleUpdate.
    if (force) {
        Apply();
    }
}

void CameraModule::SetMoveSpeed(float speed, bool force)
{
    if (m_controller) {
        m_controller->SetMoveSpeed(speed, force);
    }
}

float CameraModule::GetMoveSpeed() const
{
    return m_controller ? m_controller->cameraMoveSpeed() : 0.0f;
}

void CameraModule::SetShakeTime(float seconds)
{
    if (m_controller) {
        m_controller->SetShakeTime(seconds);
    }
}

void CameraModule::SetCloseUpMode(const glm::vec3& target, const eng::Camera* plantCamera)
{
    if (!m_controller) {
        return;
    }
    Game::Map::CameraPositionController::Pose aim;
    const glm::quat rotation = m_controller->pose().rotation;
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Fallback aim, used when no plant camera answers. With an unturned camera and a target at the
    // origin it lies at (0, 5.25, -36.52): 27 back along the view, then 9.52 further along world
    // z.
    aim.position = target - forward * 27.0f + glm::vec3(0.0f, 5.25f, 0.0f) - glm::vec3(0.0f, 0.0f, 9.52f);
    aim.rotation = glm::angleAxis(glm::radians(5.8f), glm::vec3(1.0f, 0.0f, 0.0f)) * rotation;
    aim.fov = 45.0f;
    Game::Map::CameraPositionController::AimSource live;
    if (plantCamera != nullptr) {
        // A handle is captured instead of the pointer, so the source yields nullopt once the plant
        // camera is gone.
        live = [camera = eng::Handle<eng::Camera>(const_cast<eng::Camera*>(
                    plantCamera))]() -> std::optional<Game::Map::CameraPositionController::Pose> {
            const eng::Camera* c = camera.Get();
            if (c == nullptr) {
                return std::nullopt;
            }
            // Its world position, but its rotation as its holder gives it (the
            // local one): the holder's own turn on the pot stays out of the view.
            return Game::Map::CameraPositionController::Pose{c->transform().position(),
                                                             c->transform().localRotation(), c->fieldOfView};
        };
        if (const auto first = live()) {
            aim = *first;
        }
    }
    m_controller->SetCloseUpMode(aim, std::move(live));
}

}  // namespace Core::MainCamera
