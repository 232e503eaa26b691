#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class Slider;
class Text;
class Toggle;
}  // namespace eng

namespace Game::Debug {

// A developer's gravity slider for a scene: the slider (0 to 1) picks a
// gravity between the minimum (x) and maximum (y) of `maxMinGravity`, shown
// on the label as "0.00"; while the toggle is on the level's 2D gravity is
// minus that value, and switching it off puts the configured gravity back.
// Nothing creates it: a developer adds it to a scene with its three controls.
// The controls are heard only while the component is enabled. Main thread only.
class DebugCustomGravity : public eng::Component {
public:
    ENG_COMPONENT(DebugCustomGravity)
    static constexpr float kStartGravity = 9.8f;

    DebugCustomGravity() = default;
    // A copy hears nothing until it is enabled.
    DebugCustomGravity(const DebugCustomGravity& other);

    eng::Handle<eng::Slider> gravitySlider;
    eng::Handle<eng::Toggle> toggleGravity;
    eng::Handle<eng::Text> currentGravityLabel;
    glm::vec2 maxMinGravity{1.0f, 15.0f};

    float currentGravity() const { return m_currentGravity; }

    // Shows 9.8 on the label and the slider (without a change), the toggle off.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnSliderChanged(float value);
    void OnToggleChanged(bool on);

    // "0.00": two decimals, a point whatever the locale.
    static std::string Format(float value);

private:
    float m_currentGravity = kStartGravity;
    eng::Subscription m_slider;
    eng::Subscription m_toggle;
};

// A developer's camera zoom slider: a zoom z makes the level camera's
// horizontal field of view the one it had at start divided by z, and the
// text shows z as "0.00". Nothing creates it. Main thread only.
class DebugCameraZoom : public eng::Component {
public:
    ENG_COMPONENT(DebugCameraZoom)

    DebugCameraZoom() = default;
    DebugCameraZoom(const DebugCameraZoom& other);

    eng::Handle<eng::Slider> zoomSlider;
    eng::Handle<eng::Text> zoomText;

    void Start() override;
    void OnZoomChanged(float zoom);

private:
    eng::Subscription m_slider;
};

}  // namespace Game::Debug
