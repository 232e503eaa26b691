#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

#include <memory>
#include <vector>

namespace eng {
class Camera;
class RenderTexture;
class SceneObject;
}  // namespace eng
namespace Game::Mechanisms {
class PinObject;
}

namespace Game::Map {

// The pin that starts a level: among the active pins of the level, the
// highest marked as start pin (of equal heights, the last in hierarchy
// order), else the highest of all; none when the level starts by a tap
// anywhere (LevelTapOnSwitcher TapToStart) or has no pin.
class StartPinChooser {
public:
    static Mechanisms::PinObject* Choose(const eng::SceneObject& levelRoot);
    // Adds the start-pin marker to the pin (once) and keeps it in the pin's StartPin.
    static class StartPin& Mark(Mechanisms::PinObject& pin);
};

// The marker the map module adds to the chosen start pin. Before its first
// frame it copies the look of the pin's latches and of the pin itself (every
// active mesh renderer, in that order) to sibling objects on the "StartPin"
// layer: the start-pin camera draws only that layer over the tap-to-start
// overlay, and the level camera leaves it out. It then switches on the
// animator of the pin's offset object, the pin's attention animation.
class StartPin : public eng::Component {
public:
    ENG_COMPONENT(StartPin)
    static void Describe(eng::TypeBuilder<StartPin>&) {}
    void Start() override { Prepare(); }
    // Makes the copies once; later calls do nothing.
    void Prepare();

    std::vector<eng::Handle<eng::SceneObject>> copies;

private:
    bool m_prepared = false;
};

// The second camera of the gameplay scene (a child of the main camera, off
// until the tap-to-start overlay opens): it draws only the "StartPin" layer,
// into a screen-sized texture without depth that the overlay shows above its
// cover, with the main camera's field of view every frame.
class CameraStartPin : public eng::Component {
public:
    ENG_COMPONENT(CameraStartPin)
    static void Describe(eng::TypeBuilder<CameraStartPin>&) {}
    CameraStartPin() = default;
    CameraStartPin(const CameraStartPin& other) : eng::Component(other) {}
    ~CameraStartPin() override;

    // The live start-pin camera (switched on or not), or null.
    static CameraStartPin* Instance();
    // Makes the camera that draws the start pin under the main camera.
    static CameraStartPin& Create(eng::Camera& mainCamera);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Enable();
    void Disable();
    eng::Camera* Camera() const;
    // A texture of the screen's size without depth becomes the camera's
    // target (the one made before is released).
    std::shared_ptr<eng::RenderTexture> CreateRenderTexture(int width, int height);

private:
    eng::Handle<eng::Camera> m_mainCamera;
    std::shared_ptr<eng::RenderTexture> m_texture;
};

}  // namespace Game::Map
