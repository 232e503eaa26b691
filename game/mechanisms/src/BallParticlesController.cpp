/*
 * Shows short particle bursts in a ball's colour when it activates or dies. ControllerInit sets up
 * one pool for each child of a template object; without a template, a built-in burst is made at
 * first use. Both Create methods go through Spawn, which takes one instance from each pool,
 * recolours it from the template's colours, moves it to the ball and plays it. FillPools can make
 * the instances beforehand, so that Spawn need not copy objects during play.
 */
#include "game/mechanisms/BallParticlesController.h"

#include "game/mechanisms/BallObject.h"

#include "eng/core/Random.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

namespace Game::Mechanisms {

namespace {

constexpr const char* kLightColor = "_LightColor";

// A few small soft dots thrown outwards, gone within about half a second.
void SetUpBuiltInBurst(eng::ParticleSystem& p)
{
    p.duration = 0.6f;
    p.looping = false;
    p.playOnAwake = false;
    p.startLifetime = {0.3f, 0.55f};
    p.startSpeed = {2.0f, 3.6f};
    p.startSize = {0.28f, 0.42f};
    // Hue 0 is only a placeholder: ApplyHue replaces the hue and keeps saturation and value, so
    // those two set the look of a coloured burst.
    p.startColor = eng::Color::FromHsv(0.0f, 0.8f, 1.0f);
    p.startColor2 = eng::Color::FromHsv(0.0f, 0.45f, 1.0f);
    p.randomColor = true;
    p.gravityModifier = 0.2f;
    p.simulationSpace = eng::ParticleSpace::World;
    p.maxParticles = 12;
    // Nothing is emitted over time; the particles come from the burst entry alone.
    p.rateOverTime = 0.0f;
    p.bursts = {eng::ParticleBurst{0.0f, 8, 1, 0.01f}};
    p.shape = eng::ParticleShape::Sphere;
    p.radius = 0.15f;
    p.sizeOverLifetimeEnabled = true;
    p.sizeOverLifetime = eng::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.25f);
}

}  // namespace

BallParticlesController::~BallParticlesController() = default;

void BallParticlesController::ControllerInit(const eng::SceneObject* templ)
{
    m_pools.clear();
    // The built-in pool is not made here, because creating its template needs a world. A template
    // object without children gives no pools, and Spawn then shows nothing.
    m_useBuiltIn = templ == nullptr;
    if (templ == nullptr) {
        return;
    }
    const eng::Transform& t = templ->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        if (eng::Transform* child = t.GetChild(i)) {
            Pool pool;
            pool.templ = eng::Handle<eng::SceneObject>(&child->gameObject());
            pool.instances.reserve(kPoolPerTemplate);
            m_pools.push_back(std::move(pool));
        }
    }
}

eng::SceneObject* BallParticlesController::BuiltInTemplate(eng::World& world)
{
    if (eng::SceneObject* existing = m_builtIn.Get()) {
        return existing;
    }
    eng::SceneObject& templ = world.CreateObject("BallBurst");
    SetUpBuiltInBurst(templ.AddComponent<eng::ParticleSystem>());
    // The template is only there to be copied and must not be seen itself.
    templ.SetActive(false);
    m_builtIn = eng::Handle<eng::SceneObject>(&templ);
    return &templ;
}

eng::Color BallParticlesController::ApplyHue(const eng::Color& color, const eng::Color& hueSource)
{
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    hueSource.ToHsv(h, s, v);
    // Saved because the next ToHsv call overwrites h, s and v. A colour with saturation 0.8 and
    // value 1 and a source of hue 0.6 give hue 0.6, saturation 0.8, value 1.
    float hue = h;
    color.ToHsv(h, s, v);
    eng::Color out = eng::Color::FromHsv(hue, s, v);
    out.a = 1.0f;
    return out;
}

eng::Color BallParticlesController::ApplyMaterialHue(const eng::Color& color,
                                                     const eng::Material* ballMaterial)
{
    // Without a light colour to read, the particle keeps its colour unchanged, alpha included.
    if (ballMaterial == nullptr || !ballMaterial->HasProperty(kLightColor)) {
        return color;
    }
    return ApplyHue(color, ballMaterial->GetColor(kLightColor));
}

void BallParticlesController::ColorizeParticleSystem(eng::ParticleSystem& system, const eng::Color& hueSource)
{
    system.startColor = ApplyHue(system.startColor, hueSource);
    system.startColor2 = ApplyHue(system.startColor2, hueSource);
}

bool BallParticlesController::CreateActivationParticles(BallObject& ball)
{
    // Activation bursts are left to chance, and the result tells the caller whether this one was
    // let through. Death bursts have no such test.
    if (eng::Random::value() >= kActivationChance) {
        return false;
    }
    ++activationBursts;
    Spawn(ball.gameObject());
    if (spawn) {
        spawn(ball.gameObject(), false);
    }
    return true;
}

void BallParticlesController::CreateDeactivationParticles(eng::SceneObject& ball)
{
    ++deathBursts;
    Spawn(ball);
    if (spawn) {
        // The flag tells the hook which burst it is: true for a death, false for an activation.
        spawn(ball, true);
    }
}

void BallParticlesController::UseBuiltInPool(eng::World& world)
{
    // Adds the pool only while there is none, so FillPools and Spawn can both call this each time.
    if (m_useBuiltIn && m_pools.empty()) {
        Pool pool;
        pool.templ = eng::Handle<eng::SceneObject>(BuiltInTemplate(world));
        pool.instances.reserve(kPoolPerTemplate);
        m_pools.push_back(std::move(pool));
    }
}

void BallParticlesController::FillPools(eng::World& world)
{
    UseBuiltInPool(world);
    for (Pool& pool : m_pools) {
        const eng::SceneObject* templ = pool.templ.Get();
        if (templ == nullptr) {
            continue;
        }
        // Dead handles go first, so the size compared below counts live instances only.
        std::erase_if(pool.instances,
                      [](const eng::Handle<eng::ParticleSystem>& h) { return h.Get() == nullptr; });
        // Made as Spawn makes them, in the same order, so a burst picks the
        // same instance as it would have made.
        while (pool.instances.size() < kPoolPerTemplate) {
            eng::SceneObject& copy = world.Instantiate(*templ);
            eng::ParticleSystem* system = copy.GetComponent<eng::ParticleSystem>();
            if (system == nullptr) {
                world.Destroy(&copy);
                // Further copies of this template would lack the component too, and the loop would
                // never reach its size.
                break;
            }
            copy.SetActive(false);
            // Particle storage is reserved now rather than at the first burst.
            system->ReserveParticles();
            pool.instances.emplace_back(system);
        }
    }
}

void BallParticlesController::Spawn(eng::SceneObject& ball)
{
    UseBuiltInPool(ball.world());
    // The ball's colour is its property block's light colour (its material
    // is shared by every ball); a ball never coloured gives its material's.
    const auto* renderer = ball.GetComponent<eng::MeshRenderer>();
    const eng::Material* material = renderer != nullptr ? renderer->sharedMaterial().get() : nullptr;
    const bool coloured = renderer != nullptr && renderer->propertyBlock() != nullptr;
    const glm::vec3 at = ball.transform().position();
    // Each pool adds its own system, so a template object with three children shows three effects
    // for one ball.
    for (Pool& pool : m_pools) {
        const eng::SceneObject* templ = pool.templ.Get();
        if (templ == nullptr) {
            continue;
        }
        // Instances gone with their scene make room again.
        std::erase_if(pool.instances,
                      [](const eng::Handle<eng::ParticleSystem>& h) { return h.Get() == nullptr; });
        eng::ParticleSystem* system = nullptr;
        // A finished instance is replayed; else a new one while the pool has room; else the oldest.
        for (const auto& h : pool.instances) {
            if (eng::ParticleSystem* p = h.Get(); p != nullptr && !p->isPlaying()) {
                system = p;
                break;
            }
        }
        if (system == nullptr && pool.instances.size() < kPoolPerTemplate) {
            eng::SceneObject& copy = ball.world().Instantiate(*templ);
            system = copy.GetComponent<eng::ParticleSystem>();
            if (system == nullptr) {
                ball.world().Destroy(&copy);
                continue;
            }
            pool.instances.emplace_back(system);
        }
        if (system == nullptr && !pool.instances.empty()) {
            // Reached when all instances are playing. The index moves on in a circle, with 4
            // instances 0, 1, 2, 3 and 0 again; the modulo on reading is needed because the list
            // may have shrunk since.
            system = pool.instances[pool.next % pool.instances.size()].Get();
            pool.next = (pool.next + 1) % pool.instances.size();
        }
        if (system == nullptr) {
            continue;
        }
        const auto* source = templ->GetComponent<eng::ParticleSystem>();
        if (source != nullptr) {
            // A reused instance still has the colours of its last ball. Starting from the template
            // keeps them from showing when the new ball offers no hue.
            system->startColor = source->startColor;
            system->startColor2 = source->startColor2;
        }
        if (coloured) {
            ColorizeParticleSystem(*system, renderer->propertyBlock()->GetColor("_LColor"));
        } else {
            system->startColor = ApplyMaterialHue(system->startColor, material);
            system->startColor2 = ApplyMaterialHue(system->startColor2, material);
        }
        // Takes x and y from the ball but a fixed depth, whatever the ball's size.
        system->transform().SetPosition(glm::vec3(at.x, at.y, kParticleZ));
        system->gameObject().SetActive(true);
        // A reused instance may still be playing, so it is stopped before it starts again at the
        // new place.
        system->Stop(true);
        system->Play();
        m_last = eng::Handle<eng::ParticleSystem>(system);
    }
}

// Counts handles, so instances destroyed with their scene are included until Spawn or FillPools
// next clears them out.
std::size_t BallParticlesController::InstanceCount() const
{
    std::size_t n = 0;
    for (const Pool& pool : m_pools) {
        n += pool.instances.size();
    }
    return n;
}

// With several pools this is the system of the last pool that showed one, and null once that
// system is destroyed.
eng::ParticleSystem* BallParticlesController::LastShown() const
{
    return m_last.Get();
}

}  // namespace Game::Mechanisms
