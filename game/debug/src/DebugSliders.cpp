/*
 * Drives gravity and camera zoom from debug sliders and shows the chosen value as text. The
 * gravity part maps a slider fraction linearly onto the span from maxMinGravity.x to
 * maxMinGravity.y, remembers the result, and passes it negated to the physics controller only
 * while the toggle is on. The zoom part passes its slider value on unchanged. Callbacks hold a
 * handle to their component instead of a raw pointer, so one that fires after the component is
 * gone does nothing.
 */
#include "game/debug/DebugSliders.h"

#include "game/core/GlobalManager.h"
#include "game/level/CameraModule.h"
#include "game/level/PhysicsController.h"

#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"

#include <cmath>
#include <cstdio>

namespace Game::Debug {

// --- gravity -------------------------------------------------------------------

DebugCustomGravity::DebugCustomGravity(const DebugCustomGravity& other)
    : eng::Component(other),
      gravitySlider(other.gravitySlider),
      toggleGravity(other.toggleGravity),
      currentGravityLabel(other.currentGravityLabel),
      maxMinGravity(other.maxMinGravity),
      m_currentGravity(other.m_currentGravity)
{
}

std::string DebugCustomGravity::Format(float value)
{
    // Integer arithmetic keeps the decimal point whatever the C locale says.
    const long hundredths = std::lround(static_cast<double>(value) * 100.0);
    const long whole = std::labs(hundredths) / 100;
    const long part = std::labs(hundredths) % 100;
    char buffer[32];
    // The sign comes from the rounded hundredths, because whole is zero for small negatives: -0.5
    // gives "-0.50", -9.806 gives -981 and so "-9.81", and -0.001 rounds to zero and prints
    // "0.00".
    std::snprintf(buffer, sizeof buffer, "%s%ld.%02ld", hundredths < 0 ? "-" : "", whole, part);
    return buffer;
}

void DebugCustomGravity::Start()
{
    m_currentGravity = kStartGravity;
    if (eng::Text* label = currentGravityLabel.Get()) {
        label->text = Format(m_currentGravity);
    }
    // This is the inverse of the mapping in OnSliderChanged. When both ends are equal the division
    // has no meaning, so the slider keeps its position.
    const float range = maxMinGravity.y - maxMinGravity.x;
    if (eng::Slider* slider = gravitySlider.Get(); slider != nullptr && range != 0.0f) {
        slider->SetValueWithoutNotify((kStartGravity - maxMinGravity.x) / range);
    }
    // Setting the toggle without notifying keeps Start from reaching OnToggleChanged, which would
    // reset the physics gravity.
    if (eng::Toggle* toggle = toggleGravity.Get()) {
        toggle->SetIsOnWithoutNotify(false);
    }
}

void DebugCustomGravity::OnEnable()
{
    eng::Handle<DebugCustomGravity> self(this);
    if (eng::Slider* slider = gravitySlider.Get()) {
        m_slider = slider->onValueChanged().Connect([self](float value) {
            if (DebugCustomGravity* live = self.Get()) {
                live->OnSliderChanged(value);
            }
        });
    }
    if (eng::Toggle* toggle = toggleGravity.Get()) {
        m_toggle = toggle->onValueChanged().Connect([self](bool on) {
            if (DebugCustomGravity* live = self.Get()) {
                live->OnToggleChanged(on);
            }
        });
    }
}

void DebugCustomGravity::OnDisable()
{
    m_slider.Reset();
    m_toggle.Reset();
}

void DebugCustomGravity::OnSliderChanged(float value)
{
    // With x = 0 and y = 20, a slider value of 0.25 gives 5. The value is stored even while the
    // toggle is off, so that OnToggleChanged can apply the latest choice later.
    m_currentGravity = maxMinGravity.x + (maxMinGravity.y - maxMinGravity.x) * value;
    if (eng::Text* label = currentGravityLabel.Get()) {
        label->text = Format(m_currentGravity);
    }
    const eng::Toggle* toggle = toggleGravity.Get();
    if (toggle != nullptr && toggle->isOn()) {
        if (Map::PhysicsController* physics = Map::PhysicsController::Instance()) {
            physics->SetGravity(-m_currentGravity);
        }
    }
}

void DebugCustomGravity::OnToggleChanged(bool on)
{
    Map::PhysicsController* physics = Map::PhysicsController::Instance();
    if (physics == nullptr) {
        return;
    }
    if (on) {
        physics->SetGravity(-m_currentGravity);
    } else {
        physics->ResetGravity();
    }
}

// --- camera zoom ---------------------------------------------------------------

DebugCameraZoom::DebugCameraZoom(const DebugCameraZoom& other)
    : eng::Component(other), zoomSlider(other.zoomSlider), zoomText(other.zoomText)
{
}

void DebugCameraZoom::Start()
{
    eng::Handle<DebugCameraZoom> self(this);
    if (eng::Slider* slider = zoomSlider.Get()) {
        m_slider = slider->onValueChanged().Connect([self](float zoom) {
            if (DebugCameraZoom* live = self.Get()) {
                live->OnZoomChanged(zoom);
            }
        });
    }
    if (eng::Text* text = zoomText.Get()) {
        text->text = DebugCustomGravity::Format(1.0f);
    }
}

void DebugCameraZoom::OnZoomChanged(float zoom)
{
    using Core::GlobalManager::GlobalManager;
    // The zoom is skipped while no camera module is registered, but the label below still follows
    // the slider.
    if (GlobalManager::HasModule<Core::MainCamera::CameraModule>()) {
        GlobalManager::GetModule<Core::MainCamera::CameraModule>()->SetZoom(zoom);
    }
    if (eng::Text* text = zoomText.Get()) {
        text->text = DebugCustomGravity::Format(zoom);
    }
}

}  // namespace Game::Debug
