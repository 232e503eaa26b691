// The level camera: set up from the level's settings and framed on the balls
// in play every frame.

#include "game/level/MapModule.h"

#include "MapModuleSteps.h"

#include "game/level/CameraEffects.h"
#include "game/level/CameraModule.h"
#include "game/level/CompletePointView.h"
#include "game/level/LevelCameraView.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelState.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <optional>

namespace Game::Map {

using Mechanisms::BallObject;

void MapModule::CreateLevelCamera()
{
    // The start pin's copies are drawn over the tap-to-start overlay only.
    if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr) {
        camera->cullingMask &= ~(1u << Mechanisms::LayersController::StartPinLayer);
    }
    // The time lapse's motion blur draws in the window only.
    if (const eng::RenderSystem* render = eng::RenderSystem::Current();
        render != nullptr && !render->isHeadless()) {
        if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr;
            camera != nullptr && camera->gameObject().GetComponent<CameraMotionBlur>() == nullptr) {
            camera->gameObject().AddComponent<CameraMotionBlur>();
        }
    }
    if (auto* pot = m_pot.Get()) {
        m_framing.minPositionY = pot->transform().position().y + LevelCameraMath::FinishCameraOffset;
    }
    if (eng::SceneObject* root = m_levelRoot.Get()) {
        if (auto* settings = root->GetComponentInChildren<LevelCameraSettings>()) {
            // The level settings' authored values are shifted once, as the levels were tuned with it.
            m_framing.distanceFactor = 1.0f / (settings->fov + 0.2f);
            m_framing.offsetZ = settings->offsetZ + 0.2f;
            m_framing.offsetXY = settings->offsetXY - glm::vec2(0.0f, 2.5f);
            m_locked = settings->isCameraLock;
            if (const eng::SceneObject* target = settings->target.Get()) {
                const glm::vec3 p = target->transform().position();
                m_framing.target = glm::vec2(p.x, p.y);
            }
        }
    }
    if (m_camera != nullptr) {
        m_camera->SetMoveSpeed(m_levelType == LevelType::Bonus ? 0.7f : 1.5f, false);
    }
    m_cameraReady = true;
    UpdateCameraPos(true);
}

void MapModule::UpdateCameraPos(bool force)
{
    if (m_notEnoughBalls || m_camera == nullptr) {
        return;
    }
    m_heights.clear();
    for (const auto& handle : m_level.Balls()) {
        const BallObject* ball = handle.Get();
        if (ball != nullptr && ball->gameObject().activeInHierarchy() &&
            ball->gameObject().layer() == Mechanisms::LayersController::ActiveBallLayer) {
            m_heights.push_back(ball->transform().position().y);
        }
    }
    for (const auto& handle : LevelCameraView::ObjectsToFollow()) {
        if (const eng::SceneObject* object = handle.Get(); object != nullptr && object->activeInHierarchy()) {
            m_heights.push_back(object->transform().position().y);
        }
    }
    const std::optional<float> framed = LevelCameraMath::FramedHeight(m_heights, m_group);
    if (const eng::SceneObject* pin = m_startPin.Get();
        m_tapToStartWaiting && pin != nullptr && !m_framing.target) {
        // While the overlay waits, the camera looks at the start pin.
        glm::vec3 position = m_camera->GetPosition();
        position.y = pin->transform().position().y + 4.5f + 4.5f;
        m_camera->SetPosition(position, true);
        return;
    }
    if (!framed && !m_framing.target) {
        return;
    }
    // A held slider pin keeps the camera at its height.
    const bool held = LevelCameraView::CountSliderPinsLock() > 0;
    if (framed && !held && !m_locked && !m_framing.target) {
        m_framing.lastPosY = *framed + m_framing.yOffset;
    }
    m_framing.parkAtPot = m_firstBallCollected && !m_locked;
    bool parked = false;
    const glm::vec3 position = LevelCameraMath::CameraPosition(m_framing, &parked);
    if (parked) {
        m_cameraPaused = true;
    }
    m_camera->SetPosition(position, force || m_tapToStartWaiting || m_locked);
}

}  // namespace Game::Map
