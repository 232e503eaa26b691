/*
 * Tests four components that animate looks or positions: a material pulse, a global shader value,
 * particle trail colours and a drifting camera. Time is passed in by hand through Step and Float,
 * so the expected values can be worked out exactly and no frames have to run. The fixture supplies
 * a world with a loaded scene and the game's component types, which the prefab in the first test
 * needs to be read from text.
 */
#include "game/level/AnimatedMaterials.h"
#include "game/level/CameraEffects.h"

#include "GameRegistration.h"

#include "eng/core/Log.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Shader.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

namespace {

class AnimatedColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log output is a switch for the whole process, so TearDown turns it on again, after
        // clearing the world so that messages from the clearing stay quiet too.
        eng::Log::SetStderrEnabled(false);
        RegisterGameComponentTypes(registry);
        world.SetComponentRegistry(registry);
        // The scene must be registered under its name before it can be loaded by it; an empty
        // builder is enough.
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
    }
    void TearDown() override
    {
        world.Clear();
        eng::Log::SetStderrEnabled(true);
    }
    eng::SceneObject& Lit(const char* name, const eng::Color& light)
    {
        auto material = eng::Material::Create("Lit", name);
        material->SetColor("_LightColor", light);
        material->SetColor("_ShadowColor", eng::Color(0.2f, 0.2f, 0.4f));
        eng::SceneObject& object = world.CreateObject(name);
        object.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cube(), material);
        return object;
    }
    // Declared before the world, so it is destroyed after the world that was given it.
    eng::ComponentRegistry registry;
    eng::World world;
};

}  // namespace

TEST_F(AnimatedColoursTest, TheMaterialPulseRunsOnTheRenderersCopiesAndRepeatsEachCycle)
{
    // From a level file: a value pulse from 0.2 to 1 over a 2 s cycle, saturation held at 1.
    const std::string text = R"({"version": 1, "root": {"name": "Pin", "components": [
        {"type": "MeshRenderer", "fields": {}},
        {"type": "AnimatedMaterial", "fields": {"settings": {"CirlceTime": 2,
            "CurveS": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]},
            "CurveV": {"keys": [{"time": 0, "value": 0.2}, {"time": 1, "value": 1}]}},
          "ignoreMaterials": ["Skipped"]}}]}})";
    std::string error;
    auto prefab = eng::Prefab::Load(text, "pin.json", world, registry, &error);
    ASSERT_NE(prefab, nullptr) << error;
    eng::SceneObject* pin = prefab->Instantiate();
    auto* renderer = pin->GetComponent<eng::MeshRenderer>();
    auto shared = eng::Material::Create("Lit", "MATERIAL_PINS");
    shared->SetColor("_LightColor", eng::Color(1.0f, 0.0f, 0.0f));
    shared->SetColor("_ShadowColor", eng::Color(0.0f, 0.0f, 1.0f));
    auto skipped = eng::Material::Create("Lit", "Skipped");
    // The materials are put on the renderer before Record, which makes its selection from what the
    // renderer holds at that moment.
    renderer->SetSharedMaterials({shared, skipped});

    auto* pulse = pin->GetComponent<AnimatedMaterial>();
    ASSERT_TRUE(pulse->Record(true));
    ASSERT_EQ(pulse->selected.size(), 1u);  // the ignored material is left alone
    // One second of a two-second cycle is curve position 0.5, and 0.2 + 0.5 x (1 - 0.2) = 0.6.
    // Pure red at value 0.6 is (0.6, 0, 0), so green must stay at 0.
    pulse->Step(1.0f);                      // half the cycle: value 0.6, the hue kept
    const eng::Color light = pulse->selected[0].Material->GetColor("_LightColor");
    EXPECT_NEAR(light.r, 0.6f, 1e-3f);
    EXPECT_NEAR(light.g, 0.0f, 1e-3f);
    // The shadow colour is pulsed by the same curve: blue 1 becomes 0.6.
    EXPECT_NEAR(pulse->selected[0].Material->GetColor("_ShadowColor").b, 0.6f, 1e-3f);
    EXPECT_EQ(shared->GetColor("_LightColor"),
              eng::Color(1.0f, 0.0f, 0.0f));  // the shared material keeps its colour
    pulse->Step(1.0f);                        // the end of the cycle starts the next
    // The timer stands at the sum of both steps; it is not set back to 0 on reaching the end.
    EXPECT_FLOAT_EQ(pulse->timer, 2.0f);

    // Towards the opposite colours: half way is the grey between red and cyan.
    pulse->settings.UseOppositeColor = true;
    // The curve is flat, so the mix is one half wherever in the cycle the step lands: red (1, 0,
    // 0) and cyan (0, 1, 1) meet at (0.5, 0.5, 0.5). Green is checked because it was 0 before.
    pulse->settings.CurveH = eng::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    pulse->Step(0.5f);
    EXPECT_NEAR(pulse->selected[0].Material->GetColor("_LightColor").g, 0.5f, 1e-3f);

    // Switched off in the configuration, or without a renderer, there is nothing to animate.
    EXPECT_FALSE(pulse->Record(false));
    eng::SceneObject& bare = world.CreateObject("Bare");
    EXPECT_FALSE(bare.AddComponent<AnimatedMaterial>().Record(true));
}

// Push returns whether a value was sent, so the return values alone show when the component writes
// to the shader globals.
TEST_F(AnimatedColoursTest, AGlobalShaderValueIsPushedOnceAndThenOnlyWhenItChanges)
{
    eng::SceneObject& object = world.CreateObject("Shine");
    auto& editing = object.AddComponent<Fizzwick::Rendering::ShaderPropertyEditing>();
    editing.floatValue = 0.0f;
    EXPECT_TRUE(editing.Push());  // forced the first time, even at the last value
    EXPECT_FALSE(editing.Push());
    editing.SetFloatValue(0.7f);
    EXPECT_TRUE(editing.Push());
    // The test has set no property name yet, so this also fixes the component's default one.
    EXPECT_FLOAT_EQ(eng::Shader::GetGlobalFloat("_Shininess"), 0.7f);

    // The same component is now pointed at another property of another type, and the new value
    // must still go out.
    editing.property = "_Tint";
    editing.propertyType = Fizzwick::Rendering::ShaderPropertyEditing::PropertyType::COLOR;
    editing.SetColorValue(eng::Color(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(editing.Push());
    EXPECT_EQ(eng::Shader::GetGlobalColor("_Tint"), eng::Color(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(editing.Push());

    // A vector moves only by at least 0.00001.
    editing.property = "_Wind";
    editing.propertyType = Fizzwick::Rendering::ShaderPropertyEditing::PropertyType::VECTOR;
    editing.SetVectorValue(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(editing.Push());
    // A float can tell 1.000001 from 1, so it is the threshold that holds this back, not rounding.
    // The next value differs from the last one sent by 0.0001, ten times the threshold, and goes
    // out.
    editing.SetVectorValue(glm::vec4(1.000001f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(editing.Push());
    editing.SetVectorValue(glm::vec4(1.0001f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(editing.Push());
}

TEST_F(AnimatedColoursTest, TrailColoursBlendFromTheFirstGradientToTheirOwn)
{
    eng::SceneObject& object = world.CreateObject("Sparks");
    auto& system = object.AddComponent<eng::ParticleSystem>();
    system.trailsEnabled = true;
    // Both ends of each gradient are the same colour, so the place where it is evaluated does not
    // affect the result.
    system.trailColorOverLifetime = eng::Gradient::TwoColors(eng::Color(0, 0, 1, 1), eng::Color(0, 0, 1, 1));
    // A copy taken before the animation runs, to compare with at the end.
    const eng::Gradient particles = system.colorOverLifetime;
    auto& anim = object.AddComponent<Game::Particles::ParticlesTrailsAnim>();
    anim.particles = {eng::Handle<eng::ParticleSystem>(&system)};
    anim.gradientAlpha0 = eng::Gradient::TwoColors(eng::Color(1, 0, 0, 1), eng::Color(1, 0, 0, 1));
    anim.animationAlpha = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The curve is a straight line from 0 to 1, so 0.25 gives three quarters of the first
    // gradient's red and one quarter of the trail's own blue.
    anim.Step(0.25f);
    EXPECT_NEAR(system.trailColorOverLifetime.Evaluate(0.5f).r, 0.75f, 1e-3f);
    EXPECT_NEAR(system.trailColorOverLifetime.Evaluate(0.5f).b, 0.25f, 1e-3f);
    anim.Step(1.0f);  // past the curve's end: the system's own trail colours
    // Full blue shows that the blend starts from a kept copy of the trail colours. Mixing from the
    // previous result, already down to 0.25 blue, could not get back to 1.
    EXPECT_NEAR(system.trailColorOverLifetime.Evaluate(0.5f).b, 1.0f, 1e-3f);
    // The particles' own colour over lifetime is left alone.
    EXPECT_EQ(system.colorOverLifetime.Evaluate(0.5f).r, particles.Evaluate(0.5f).r);
}

TEST_F(AnimatedColoursTest, TheFloaterDriftsWithinItsAmplitudeAlongItsOwnAxes)
{
    eng::SceneObject& object = world.CreateObject("Floater");
    object.transform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    // A quarter turn about z swaps the object's x and y axes in the world but leaves z alone, so
    // the drift must stay in the xy plane.
    object.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Added after the object is placed, because the component takes its start position from there.
    auto& floater = object.AddComponent<Game::Map::CameraFloater>();
    EXPECT_EQ(floater.initPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    floater.Float(0.0);  // whole-number noise coordinates: no offset
    EXPECT_NEAR(glm::length(object.transform().position() - floater.initPosition), 0.0f, 1e-5f);
    float largest = 0.0f;
    // Samples 199 times from 0.37 to 73.63. The bounds hold for each axis separately, with a small
    // allowance for float rounding.
    for (int i = 1; i < 200; ++i) {
        floater.Float(i * 0.37);
        const glm::vec3 offset = object.transform().position() - floater.initPosition;
        EXPECT_NEAR(offset.z, 0.0f, 1e-5f);
        EXPECT_LE(std::abs(offset.x), 0.05f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 0.05f + 1e-5f);
        largest = std::max(largest, glm::length(offset));
    }
    // A floater that never moved would pass the bounds above, so some visible movement is required
    // as well.
    EXPECT_GT(largest, 0.01f);
}
