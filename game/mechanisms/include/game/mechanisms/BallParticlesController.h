#pragma once

#include "eng/core/Object.h"
#include "eng/render/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {
class Material;
class ParticleSystem;
class SceneObject;
class World;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;

// The bursts of a ball's activation (three times in ten) and of its death
// (always): every particle template (the children of the level's
// activation-particles template, or one small built-in burst when the level
// gives none) is shown at the ball's x and y, z = -3, its start colours
// taking the hue of the ball's colour. Instances are kept and replayed once
// their burst has ended, so steady play makes no new objects.
class BallParticlesController {
public:
    static constexpr float kActivationChance = 0.3f;
    static constexpr float kParticleZ = -3.0f;
    // Instances kept per template; a burst asked for while all are playing
    // restarts the oldest.
    static constexpr std::size_t kPoolPerTemplate = 24;

    ~BallParticlesController();

    // The level's particle templates: the children of `templ` (registry key 1),
    // in child order; null keeps the built-in burst.
    void ControllerInit(const eng::SceneObject* templ);

    // Optional observer, called for each burst shown (ball, death burst?).
    std::function<void(eng::SceneObject&, bool)> spawn;

    // Makes every pool's instances now (at a level's set-up), so that the
    // bursts of play make no new objects.
    void FillPools(eng::World& world);

    // True when the draw gave a burst.
    bool CreateActivationParticles(BallObject& ball);
    void CreateDeactivationParticles(eng::SceneObject& ball);

    // The colour rebuilt from the hue of the material's "_LightColor" and the
    // saturation and value of `color`, opaque; unchanged when the material has
    // no "_LightColor".
    static eng::Color ApplyMaterialHue(const eng::Color& color, const eng::Material* ballMaterial);
    static eng::Color ApplyHue(const eng::Color& color, const eng::Color& hueSource);
    // Both start colours of `system` take the hue of `hueSource`.
    static void ColorizeParticleSystem(eng::ParticleSystem& system, const eng::Color& hueSource);

    // The instances currently made (all templates), for tests and tools.
    std::size_t InstanceCount() const;
    // The instance last shown, null before the first burst.
    eng::ParticleSystem* LastShown() const;

    std::int64_t activationBursts = 0;
    std::int64_t deathBursts = 0;

private:
    struct Pool {
        eng::Handle<eng::SceneObject> templ;
        std::vector<eng::Handle<eng::ParticleSystem>> instances;
        std::size_t next = 0;
    };
    void Spawn(eng::SceneObject& ball);
    void UseBuiltInPool(eng::World& world);
    eng::SceneObject* BuiltInTemplate(eng::World& world);

    std::vector<Pool> m_pools;
    eng::Handle<eng::SceneObject> m_builtIn;
    eng::Handle<eng::ParticleSystem> m_last;
    bool m_useBuiltIn = true;
};

}  // namespace Game::Mechanisms
