#pragma once

#include "eng/core/Signal.h"
#include "eng/core/Time.h"
#include "eng/render/BlurEffect.h"
#include "eng/render/MotionBlurEffect.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace eng {
class MeshRenderer;
class RenderTexture;
}  // namespace eng

// Image effects of the gameplay cameras. They draw only in the window: the
// map module puts the motion blur on the level camera when a window renders,
// and the water controller switches the liquid camera's blur on. Main thread.
namespace Game::Map {

// Smears the picture during a time lapse: the blur force follows the time
// lapse's progress (0 at normal speed, 1 fully slowed); a camera of its own
// takes the main camera's field of view every frame. The previous frame's
// texture goes with the component and is made again when the size changes.
class CameraMotionBlur : public eng::MotionBlurEffect {
public:
    ENG_COMPONENT(CameraMotionBlur)
    static void Describe(eng::TypeBuilder<CameraMotionBlur>&) {}
    CameraMotionBlur() = default;
    CameraMotionBlur(const CameraMotionBlur& other) : eng::MotionBlurEffect(other) {}
    ~CameraMotionBlur() override;

    // The live motion blur, or null.
    static CameraMotionBlur* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    eng::Subscription m_subscription;
};

// The camera that draws water and lava into a texture shown by a quad; on a
// device that ran faster than 30 frames a second when the liquid appeared,
// that picture is blurred.
class CameraForWaterSetup : public eng::BlurEffect {
public:
    ENG_COMPONENT(CameraForWaterSetup)
    static void Describe(eng::TypeBuilder<CameraForWaterSetup>& t)
    {
        t.Field("iterations", &CameraForWaterSetup::iterations, 3);
        t.Field("blurSpread", &CameraForWaterSetup::blurSpread, 0.6f);
        t.Field("useBlur", &CameraForWaterSetup::useBlur, false);
    }
    CameraForWaterSetup() = default;
    CameraForWaterSetup(const CameraForWaterSetup& other);
    static constexpr int kBlurAboveFps = 30;

    // The level's liquid was switched on (once per level): the blur is on
    // when the average frame rate is above 30; then the texture is made.
    void EnableLava(int averageFps);
    // Makes the screen-sized texture this camera draws into and the quad
    // shows, releasing the one made before (the quad keeps its first size).
    void RecreateTexture();
    void OnRenderImage(eng::RenderTexture& source, eng::RenderTexture* destination) override;
    void OnDestroy() override;

    const std::shared_ptr<eng::RenderTexture>& texture() const { return m_texture; }

    bool useBlur = false;
    // The quad that shows the liquid picture (set by the water controller).
    eng::Handle<eng::MeshRenderer> lavaQuad;

private:
    std::shared_ptr<eng::RenderTexture> m_texture;
    bool m_hasQuadScale = false;
    glm::vec3 m_quadScale{1.0f};
};

// Lets its object drift gently about where it was made: two smooth noise
// values in game time, along the object's own x and y axes.
class CameraFloater : public eng::Component {
public:
    ENG_COMPONENT(CameraFloater)
    static void Describe(eng::TypeBuilder<CameraFloater>& t)
    {
        t.Field("FloatAmplitude", &CameraFloater::FloatAmplitude, glm::vec2(0.05f, 0.05f));
        t.Field("Speed", &CameraFloater::Speed, 0.3f);
    }
    void Awake() override;
    void Update() override { Float(eng::Time::time); }
    // Places the object for the game time t.
    void Float(double t);

    glm::vec2 FloatAmplitude{0.05f, 0.05f};
    float Speed = 0.3f;
    glm::vec3 initPosition{0.0f};
};

// A marker on a camera, with no behaviour.
class CameraCounter : public eng::Component {
public:
    ENG_COMPONENT(CameraCounter)
    static void Describe(eng::TypeBuilder<CameraCounter>&) {}
};

}  // namespace Game::Map
