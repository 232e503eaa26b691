/*
 * Three components that animate rendering values over time, each with its work in a Step or Push
 * method. AnimatedMaterial records the light and shadow colours of a renderer's materials once,
 * then cycles them from those recorded values. ShaderPropertyEditing sends one global shader value
 * when it has changed. ParticlesTrailsAnim blends particle trail colours towards the gradients it
 * captured at its start. AnimatedMaterial and ParticlesTrailsAnim compute each frame from the
 * recorded start state, not from the last result, so the recording must come before the first
 * write.
 */
#include "game/level/AnimatedMaterials.h"

#include "game/core/Gradient.h"
#include "game/core/LumenoConfig.h"

#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/render/Renderer.h"
#include "eng/render/Shader.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view kInstanceSuffix = " (Instance)";

// Strips one trailing suffix, so "Lava (Instance)" becomes "Lava" and a name without it passes
// through unchanged. The result is a view of the caller's characters and must not outlive them.
std::string_view WithoutInstanceSuffix(std::string_view name)
{
    if (name.size() >= kInstanceSuffix.size() &&
        name.substr(name.size() - kInstanceSuffix.size()) == kInstanceSuffix) {
        name.remove_suffix(kInstanceSuffix.size());
    }
    return name;
}

float Hue(const eng::Color& c)
{
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    c.ToHsv(h, s, v);
    return h;
}

// Turns the hue half way round the circle, wrapping at 1: a hue of 0.7 becomes 0.2. Saturation and
// value stay, and alpha is copied by hand because the HSV conversion does not carry it.
eng::Color Opposite(const eng::Color& c)
{
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    c.ToHsv(h, s, v);
    eng::Color o = eng::Color::FromHsv(std::fmod(h + 0.5f, 1.0f), s, v);
    o.a = c.a;
    return o;
}

}  // namespace

void AnimatedMaterialSettings::Describe(eng::StructBuilder<AnimatedMaterialSettings>& s)
{
    s.Field("CirlceTime", &AnimatedMaterialSettings::CirlceTime).Range(0.01, 1e4);
    s.Field("CurveS", &AnimatedMaterialSettings::CurveS);
    s.Field("CurveV", &AnimatedMaterialSettings::CurveV);
    s.Field("UseOppositeColor", &AnimatedMaterialSettings::UseOppositeColor);
    s.Field("CurveH", &AnimatedMaterialSettings::CurveH);
}

void AnimatedMaterial::Describe(eng::TypeBuilder<AnimatedMaterial>& t)
{
    t.Field("settings", &AnimatedMaterial::settings, AnimatedMaterialSettings{});
    t.Field("ignoreMaterials", &AnimatedMaterial::ignoreMaterials, std::vector<std::string>{});
}

// Rebuilds the selection from nothing and reports whether there is anything to animate. It reads
// the materials' present colours as the start colours, so calling it in the middle of a cycle
// would make the animated colours the new base.
bool AnimatedMaterial::Record(bool animationEnabled)
{
    selected.clear();
    eng::Renderer* renderer = gameObject().GetComponent<eng::Renderer>();
    if (renderer == nullptr || !animationEnabled) {
        return false;
    }
    timer = settings.CirlceTime;
    for (const std::shared_ptr<eng::Material>& material : renderer->materials()) {
        // Step writes both properties without checking, so a material that lacks either one is
        // left out here.
        if (material == nullptr || !material->HasProperty("_LightColor") ||
            !material->HasProperty("_ShadowColor")) {
            continue;
        }
        // ignoreMaterials holds plain names, so the instance suffix has to go before the
        // comparison.
        const std::string_view name = WithoutInstanceSuffix(material->name());
        if (std::find(ignoreMaterials.begin(), ignoreMaterials.end(), name) != ignoreMaterials.end()) {
            continue;
        }
        AnimatedMaterialData data;
        data.Material = material;
        data.StartColor = material->GetColor("_LightColor");
        data.StartShadow = material->GetColor("_ShadowColor");
        data.StartColorH = Hue(data.StartColor);
        data.StartShadowH = Hue(data.StartShadow);
        data.OppositeColor = Opposite(data.StartColor);
        data.OppositeShadow = Opposite(data.StartShadow);
        selected.push_back(std::move(data));
    }
    return !selected.empty();
}

void AnimatedMaterial::Start()
{
    // With the animation switched off or no suitable material the component removes itself, so it
    // costs nothing per frame.
    if (!Record(Game::Config::LumenoConfig::Current().colorAnimationEnabled)) {
        gameObject().world().Destroy(this);
    }
}

// Advances the countdown and writes the colours for the new position. The timer runs from the
// cycle length down to 0 while t runs from 0 up to 1: with a cycle of 4 s and 3 s left, t is 0.25.
void AnimatedMaterial::Step(float deltaTime)
{
    // The lower bound keeps the division below valid when CirlceTime is zero or negative.
    const float cycle = std::max(settings.CirlceTime, 0.01f);
    timer = std::max(0.0f, timer - deltaTime);
    const float t = 1.0f - timer / cycle;
    if (settings.UseOppositeColor) {
        // The curve result is held between 0.05 and 1, so the blend does not return fully to the
        // start colour, even where the curve gives 0.
        const float f = std::clamp(settings.CurveH.Evaluate(t), 0.05f, 1.0f);
        for (const AnimatedMaterialData& data : selected) {
            data.Material->SetColor("_LightColor", eng::Color::Lerp(data.StartColor, data.OppositeColor, f));
            data.Material->SetColor("_ShadowColor",
                                    eng::Color::Lerp(data.StartShadow, data.OppositeShadow, f));
        }
    } else {
        const float s = std::clamp(settings.CurveS.Evaluate(t), 0.05f, 1.0f);
        const float v = std::clamp(settings.CurveV.Evaluate(t), 0.05f, 1.0f);
        for (const AnimatedMaterialData& data : selected) {
            // Here only the hue comes from the recorded colour; the curves replace its saturation
            // and value, and both properties share the same pair.
            data.Material->SetColor("_LightColor", eng::Color::FromHsv(data.StartColorH, s, v));
            data.Material->SetColor("_ShadowColor", eng::Color::FromHsv(data.StartShadowH, s, v));
        }
    }
    // The restart comes after the colours are written, so the step that reaches 0 still shows the
    // end of the curve at t = 1. Time beyond the end is dropped, not carried into the next cycle.
    if (timer <= 0.0f) {
        timer = cycle;
    }
}

void AnimatedMaterial::Update()
{
    if (selected.empty()) {
        gameObject().world().Destroy(this);
        return;
    }
    Step(eng::Time::deltaTime);
}

namespace Fizzwick::Rendering {

void ShaderPropertyEditing::Describe(eng::TypeBuilder<ShaderPropertyEditing>& t)
{
    t.Field("property", &ShaderPropertyEditing::property, std::string("_Shininess"));
    t.Field("propertyType", &ShaderPropertyEditing::propertyType, PropertyType::FLOAT);
    t.Field("colorValue", &ShaderPropertyEditing::colorValue, eng::Color());
    t.Field("floatValue", &ShaderPropertyEditing::floatValue, 0.0f);
    t.Field("vectorValue", &ShaderPropertyEditing::vectorValue, glm::vec4(0.0f));
}

// Sends the value of the selected type if it differs from the last one sent, and returns whether
// it did. A last value is kept for each type. A change of the property name alone does not count
// as a change; forceUpdate is needed for that.
bool ShaderPropertyEditing::Push()
{
    bool pushed = false;
    switch (propertyType) {
        case PropertyType::FLOAT:
            if (forceUpdate || floatValue != lastFloatValue) {
                eng::Shader::SetGlobalFloat(property, floatValue);
                lastFloatValue = floatValue;
                pushed = true;
            }
            break;
        case PropertyType::COLOR:
            if (forceUpdate || colorValue != lastColorValue) {
                eng::Shader::SetGlobalColor(property, colorValue);
                lastColorValue = colorValue;
                pushed = true;
            }
            break;
        case PropertyType::VECTOR: {
            const glm::vec4 d = vectorValue - lastVectorValue;
            // Squared length is compared with a squared threshold, which saves a square root. The
            // difference is taken from the last value sent, so small changes add up until they
            // pass 0.00001 and are then pushed.
            if (forceUpdate || glm::dot(d, d) >= 0.00001f * 0.00001f) {
                eng::Shader::SetGlobalVector(property, vectorValue);
                lastVectorValue = vectorValue;
                pushed = true;
            }
            break;
        }
    }
    forceUpdate = false;
    return pushed;
}

}  // namespace Fizzwick::Rendering

namespace Game::Particles {

void ParticlesTrailsAnim::Describe(eng::TypeBuilder<ParticlesTrailsAnim>& t)
{
    t.RefList("particles", &ParticlesTrailsAnim::particles);
    t.Field("gradientAlpha0", &ParticlesTrailsAnim::gradientAlpha0, eng::Gradient());
    t.Field("animationAlpha", &ParticlesTrailsAnim::animationAlpha,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
}

// Captures the trail gradients before Step overwrites them. The guard makes it run once; a second
// capture would take blended gradients as the originals.
void ParticlesTrailsAnim::Start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    gradientAlpha1.clear();
    for (const auto& handle : particles) {
        const eng::ParticleSystem* system = handle.Get();
        // A missing system still gets an entry, since Step pairs particles and gradientAlpha1 by
        // index.
        gradientAlpha1.push_back(system != nullptr ? system->trailColorOverLifetime : eng::Gradient());
    }
}

void ParticlesTrailsAnim::Step(float deltaTime)
{
    // Step can be called before the engine has called Start, so the capture is made sure of here.
    Start();
    time += deltaTime;
    const float a = animationAlpha.Evaluate(time);
    // An unchanged alpha needs no new gradients. m_written lets the first step through even if its
    // alpha happens to equal the initial m_lastAlpha.
    if (m_written && a == m_lastAlpha) {
        return;
    }
    m_written = true;
    m_lastAlpha = a;
    for (std::size_t i = 0; i < particles.size() && i < gradientAlpha1.size(); ++i) {
        if (eng::ParticleSystem* system = particles[i].Get()) {
            system->trailColorOverLifetime = Util::Gradient::Lerp(gradientAlpha0, gradientAlpha1[i], a);
        }
    }
}

void ParticlesTrailsAnim::Update()
{
    Step(eng::Time::deltaTime);
}

}  // namespace Game::Particles
