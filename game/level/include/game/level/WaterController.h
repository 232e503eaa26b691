#pragma once

#include "game/core/BaseController.h"
#include "game/level/TemplateController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {
class Camera;
class Material;
class ParticleSystem;
class SceneObject;
}  // namespace eng

namespace Game::Map {

class CameraForWaterSetup;

// The gameplay scene's liquid: once the level holds water or lava drops and
// a WaterBackgroundObject, the drops are drawn as liquid. In the window a
// second camera ("WaterCamera", following the level camera) draws only the
// drop layers into a screen-sized texture, which the background's screen
// shows through the liquid material: water translucent blue, lava glowing
// orange-red; the level camera then leaves the drop layers out. Headless
// runs keep the logic (it switches on once) and draw nothing. A water drop
// meeting lava leaves a puff of smoke with its sound. Part of the gameplay
// scene (rebuilt for every level); the map module finds it and drives it.
// Main thread.
class WaterController : public BaseControllers::BaseController, public IWaterController {
public:
    ENG_COMPONENT(WaterController)
    static void Describe(eng::TypeBuilder<WaterController>&) {}

    WaterController() : BaseController("Game.Map.WaterController") {}
    WaterController(const WaterController& other) : BaseController(other) {}
    ~WaterController() override;

    static constexpr float kSmokeDepth = -1.2f;

    void ControllerInit() override;
    void ControllerDestroy() override;

    // Starts looking for the level's background (unless already on); once
    // one exists, the next frame the liquid is switched on when `force` is
    // set or a registered drop is on the water or lava layer.
    void CheckWater(bool force) override;
    bool IsEnabled() const { return isEnable; }
    // A water drop removed a lava drop: smoke and the hiss.
    void OnLavaDeactivate(eng::SceneObject& lava);

    // The average frame rate the camera's blur is chosen by (the frame-rate
    // module's unless a test sets it).
    std::function<int()> averageFps;

    // Set up by ControllerInit: the liquid camera (window only), the
    // liquid's screen material and the smoke template.
    eng::Handle<eng::Camera> waterCamera;
    std::shared_ptr<eng::Material> waterMaterial;
    eng::Handle<eng::SceneObject> smokeParticleObject;

    // Smoke puffs made so far (tests).
    int SmokeCount() const { return m_smokes; }

    void Update() override;
    void LateUpdate() override;

    // The liquid's shaders: drops as soft blobs that add up, and the screen
    // that turns their sum into a liquid surface. Registered once.
    static void RegisterShaders();
    static constexpr const char* kDropShader = "Liquid/Drop";
    static constexpr const char* kScreenShader = "Liquid/Screen";

private:
    void SetupWater(bool force);
    void SetupWaterForce();
    void CreateWaterCamera();
    void CreateSmokeTemplate();

    bool isEnable = false;
    bool m_checking = false;
    bool m_checkForce = false;
    int m_framesSinceFound = -1;
    int m_smokes = 0;
    std::vector<eng::Handle<eng::ParticleSystem>> m_puffs;
    std::size_t m_nextPuff = 0;
    eng::Subscription m_lavaSubscription;
    eng::Subscription m_dropSubscription;
};

}  // namespace Game::Map
