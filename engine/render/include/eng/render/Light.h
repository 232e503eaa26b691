#pragma once

#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <vector>

namespace eng {

enum class LightShadows { None, Hard, Soft };

// A directional light shining along its transform's forward axis. The lit
// shader uses the first enabled light of the camera's world; with shadows on
// (and RenderSettings::shadowsEnabled) it also casts shadows.
class Light : public Component {
public:
    ENG_COMPONENT(Light)

    Light() = default;
    Light(const Light& other)
        : Component(other),
          color(other.color),
          intensity(other.intensity),
          shadows(other.shadows),
          shadowStrength(other.shadowStrength)
    {
    }
    ~Light() override;

    Color color = Color::White();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.6f;  // 0: no darkening, 1: shadowed parts get only ambient

    // Enabled lights of every world in the order they were enabled.
    static const std::vector<Light*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_registered = false;
};

}  // namespace eng
