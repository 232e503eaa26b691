#pragma once

#include "eng/core/Object.h"
#include "eng/render/AnimationCurve.h"
#include "eng/render/Color.h"
#include "eng/render/Gradient.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
}

// Components of level objects that animate colours on their own: a slow
// colour pulse on interactive objects, one global shader value, and the
// colours of particle systems over time. They live and die with the objects
// they sit on. Main thread.

// The pulse of an AnimatedMaterial: one cycle lasts CirlceTime seconds of
// game time; the curves run over the cycle's fraction 0..1.
struct AnimatedMaterialSettings {
    float CirlceTime = 2.0f;
    eng::AnimationCurve CurveS = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    eng::AnimationCurve CurveV = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    bool UseOppositeColor = false;
    eng::AnimationCurve CurveH = eng::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    static void Describe(eng::StructBuilder<AnimatedMaterialSettings>& s);
};

// One recorded material of an AnimatedMaterial: its starting light and shadow
// colours, their hues and their opposites (the hue turned half a circle).
struct AnimatedMaterialData {
    std::shared_ptr<eng::Material> Material;
    eng::Color StartColor;
    eng::Color OppositeColor;
    eng::Color StartShadow;
    eng::Color OppositeShadow;
    float StartColorH = 0.0f;
    float StartShadowH = 0.0f;
};

// Pulses "_LightColor" and "_ShadowColor" of its renderer's own material
// copies, only when the configuration's colorAnimationEnabled is on: either
// in saturation and value along CurveS and CurveV (hue kept), or towards the
// opposite colours along CurveH. It removes itself without a renderer, with
// the animation switched off, or when no material has both colours.
// Mechanisms switched off until a button, and pins pressed by the player,
// remove it by its type name.
class AnimatedMaterial : public eng::Component {
public:
    ENG_COMPONENT(AnimatedMaterial)
    static void Describe(eng::TypeBuilder<AnimatedMaterial>& t);

    // Records the materials (or removes the component); run before the first frame.
    void Start() override;
    void Update() override;
    // Records the renderer's materials; false when the component has nothing to animate.
    bool Record(bool animationEnabled);
    // Advances the pulse by the game time passed.
    void Step(float deltaTime);

    AnimatedMaterialSettings settings;
    // Names (catalogue keys) of materials left alone.
    std::vector<std::string> ignoreMaterials;
    std::vector<AnimatedMaterialData> selected;
    float timer = 0.0f;
};

namespace Fizzwick::Rendering {

// Pushes one global shader value for all materials, each frame it changes
// (and once at the start).
class ShaderPropertyEditing : public eng::Component {
public:
    enum class PropertyType { FLOAT = 0, COLOR = 1, VECTOR = 2 };
    ENG_COMPONENT(ShaderPropertyEditing)
    static void Describe(eng::TypeBuilder<ShaderPropertyEditing>& t);

    const std::string& Property() const { return property; }
    void SetColorValue(const eng::Color& value) { colorValue = value; }
    void SetFloatValue(float value) { floatValue = value; }
    void SetVectorValue(const glm::vec4& value) { vectorValue = value; }
    // Pushes the value when forced or changed; true when it pushed.
    bool Push();
    void Update() override { Push(); }

    std::string property = "_Shininess";
    PropertyType propertyType = PropertyType::FLOAT;
    eng::Color colorValue;
    float floatValue = 0.0f;
    glm::vec4 vectorValue{0.0f};
    float lastFloatValue = 0.0f;
    eng::Color lastColorValue;
    glm::vec4 lastVectorValue{0.0f};
    bool forceUpdate = true;
};

}  // namespace Fizzwick::Rendering

namespace Game::Particles {

// Blends the trail colour over lifetime of its particle systems from
// gradientAlpha0 (at 0) to each system's own first trail gradient (at 1) by
// animationAlpha over time. Once the curve's value stops changing nothing
// more is written.
class ParticlesTrailsAnim : public eng::Component {
public:
    ENG_COMPONENT(ParticlesTrailsAnim)
    static void Describe(eng::TypeBuilder<ParticlesTrailsAnim>& t);

    void Start() override;
    void Update() override;
    void Step(float deltaTime);

    std::vector<eng::Handle<eng::ParticleSystem>> particles;
    eng::Gradient gradientAlpha0;
    eng::AnimationCurve animationAlpha = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    std::vector<eng::Gradient> gradientAlpha1;
    float time = 0.0f;

private:
    bool m_started = false;
    bool m_written = false;
    float m_lastAlpha = 0.0f;
};

}  // namespace Game::Particles

namespace eng {
ENG_ENUM_NAMES(Fizzwick::Rendering::ShaderPropertyEditing::PropertyType,
               {"FLOAT", Fizzwick::Rendering::ShaderPropertyEditing::PropertyType::FLOAT},
               {"COLOR", Fizzwick::Rendering::ShaderPropertyEditing::PropertyType::COLOR},
               {"VECTOR", Fizzwick::Rendering::ShaderPropertyEditing::PropertyType::VECTOR});
}  // namespace eng
