#include "eng/render/ParticleSystem.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/Transform.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

int g_globalParticles = 0;
constexpr float kGravity = 9.81f;
constexpr float kMinimumDuration = 0.01f;

std::shared_ptr<Texture2D> SoftDot()
{
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    t->SetName("Soft Dot");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            t->SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
        }
    }
    t->Apply();
    return t;
}

}  // namespace

ParticleSystem::ParticleSystem() : m_random(1)
{
    SetSharedMaterial(DefaultMaterial());
}

ParticleSystem::~ParticleSystem()
{
    Clear();
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      startDelay(other.startDelay),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startRotation(other.startRotation),
      startColor(other.startColor),
      randomColor(other.randomColor),
      startColor2(other.startColor2),
      gravityModifier(other.gravityModifier),
      simulationSpace(other.simulationSpace),
      maxParticles(other.maxParticles),
      rateOverTime(other.rateOverTime),
      bursts(other.bursts),
      shape(other.shape),
      angle(other.angle),
      radius(other.radius),
      boxSize(other.boxSize),
      colorOverLifetimeEnabled(other.colorOverLifetimeEnabled),
      colorOverLifetime(other.colorOverLifetime),
      sizeOverLifetimeEnabled(other.sizeOverLifetimeEnabled),
      sizeOverLifetime(other.sizeOverLifetime),
      m_random(1)
{
}

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial()
{
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create("Particles", "Particles Default");
        m->SetMainTexture(SoftDot());
        return m;
    }();
    return material;
}

int ParticleSystem::globalParticleCount()
{
    return g_globalParticles;
}

void ParticleSystem::OnEnable()
{
    Renderer::OnEnable();
    if (playOnAwake && !m_playing) {
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    Renderer::OnDisable();
}

void ParticleSystem::Play()
{
    if (isEmitting()) {
        return;
    }
    m_playing = true;
    m_stopEmitting = false;
    m_time = 0.0f;
    m_emitAccumulator = 0.0f;
    m_delay = std::max(0.0f, Pick(startDelay));
}

void ParticleSystem::Stop(bool clear)
{
    m_stopEmitting = true;
    if (clear) {
        Clear();
        m_playing = false;
    }
}

void ParticleSystem::Clear()
{
    g_globalParticles -= static_cast<int>(m_particles.size());
    m_particles.clear();
}

float ParticleSystem::Pick(const RandomRange& r)
{
    if (r.min == r.max) {
        return r.min;
    }
    std::uniform_real_distribution<float> d(std::min(r.min, r.max), std::max(r.min, r.max));
    return d(m_random);
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne()
{
    if (static_cast<int>(m_particles.size()) >= maxParticles || g_globalParticles >= globalBudget) {
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float twoPi = 2.0f * glm::pi<float>();
    auto inDisc = [&]() {
        float a = unit(m_random) * twoPi;
        float r = std::sqrt(unit(m_random));
        return glm::vec2(std::cos(a) * r, std::sin(a) * r);
    };
    auto onSphere = [&]() {
        float z = unit(m_random) * 2.0f - 1.0f;
        float a = unit(m_random) * twoPi;
        float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return glm::vec3(std::cos(a) * s, std::sin(a) * s, z);
    };
    glm::vec3 pos(0.0f);
    glm::vec3 dir(0.0f, 0.0f, 1.0f);
    switch (shape) {
        case ParticleShape::Cone: {
            glm::vec2 d = inDisc();
            pos = glm::vec3(d * radius, 0.0f);
            float t = std::tan(glm::radians(std::clamp(angle, 0.0f, 89.0f)));
            dir = glm::normalize(glm::vec3(d * t, 1.0f));
            break;
        }
        case ParticleShape::Circle: {
            glm::vec2 d = inDisc();
            pos = glm::vec3(d * radius, 0.0f);
            float len = glm::length(d);
            dir = len > 1e-6f ? glm::vec3(d / len, 0.0f) : glm::vec3(1, 0, 0);
            break;
        }
        case ParticleShape::Sphere: {
            glm::vec3 d = onSphere();
            pos = d * radius * std::cbrt(unit(m_random));
            dir = d;
            break;
        }
        case ParticleShape::Box:
            pos = (glm::vec3(unit(m_random), unit(m_random), unit(m_random)) - 0.5f) * boxSize;
            dir = glm::vec3(0, 0, 1);
            break;
    }
    Particle p;
    p.velocity = dir * Pick(startSpeed);
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(p.velocity);
    } else {
        p.position = pos;
    }
    p.age = 0.0f;
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.color = randomColor ? Color::Lerp(startColor, startColor2, unit(m_random)) : startColor;
    m_particles.push_back(p);
    ++g_globalParticles;
}

void ParticleSystem::RunEmission(float from, float to)
{
    for (const ParticleBurst& b : bursts) {
        for (int k = 0; k < std::max(1, b.cycles); ++k) {
            float t = b.time + static_cast<float>(k) * b.interval;
            if (t >= from && t < to) {
                Emit(b.count);
            }
        }
    }
    m_emitAccumulator += std::max(0.0f, rateOverTime) * (to - from);
    auto n = static_cast<int>(m_emitAccumulator);
    m_emitAccumulator -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::Simulate(float seconds)
{
    if (seconds <= 0.0f) {
        return;
    }
    // Age and move what is alive.
    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSpace::Local) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    std::size_t alive = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            continue;
        }
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        m_particles[alive++] = p;
    }
    g_globalParticles -= static_cast<int>(m_particles.size() - alive);
    m_particles.resize(alive);

    if (m_playing && !m_stopEmitting) {
        float remaining = seconds;
        if (m_delay > 0.0f) {
            float used = std::min(m_delay, remaining);
            m_delay -= used;
            remaining -= used;
        }
        const float cycle = std::max(duration, kMinimumDuration);
        while (remaining > 0.0f && !m_stopEmitting) {
            float step = std::min(remaining, cycle - m_time);
            RunEmission(m_time, m_time + step);
            m_time += step;
            remaining -= step;
            if (m_time >= cycle) {
                if (looping) {
                    m_time = 0.0f;
                } else {
                    m_stopEmitting = true;
                }
            }
        }
    }
    if (m_playing && m_stopEmitting && m_particles.empty()) {
        m_playing = false;
    }
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime);
}

void ParticleSystem::Submit(DrawList& list)
{
    const std::shared_ptr<Material> m = sharedMaterial();
    if (m == nullptr || m_particles.empty()) {
        return;
    }
    const Camera& cam = list.camera();
    const glm::mat4 facing = glm::mat4_cast(cam.transform().rotation());
    const glm::mat4 toWorld =
        simulationSpace == ParticleSpace::Local ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    const InstanceData base = DrawList::MakeInstance(glm::mat4(1.0f), *m, propertyBlock());
    m_instances.clear();
    for (const Particle& p : m_particles) {
        float f = p.age / p.lifetime;
        float size = p.size * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(f) : 1.0f);
        Color c = p.color;
        if (colorOverLifetimeEnabled) {
            c = c * colorOverLifetime.Evaluate(f);
        }
        glm::vec3 world = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        InstanceData d = base;
        d.model = glm::translate(glm::mat4(1.0f), world) * facing *
                  glm::rotate(glm::mat4(1.0f), glm::radians(p.rotation), glm::vec3(0, 0, 1)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(size));
        d.color = base.color * c.ToVec4();
        m_instances.push_back(d);
    }
    list.AddInstances(*PrimitiveMeshes::Quad(), *m, m_instances.data(), m_instances.size(), propertyBlock());
}

Bounds ParticleSystem::ComputeWorldBounds() const
{
    Bounds b;
    const glm::mat4 toWorld =
        simulationSpace == ParticleSpace::Local ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    float largest = 0.0f;
    for (const Particle& p : m_particles) {
        b.Encapsulate(glm::vec3(toWorld * glm::vec4(p.position, 1.0f)));
        largest = std::max(largest, p.size);
    }
    if (!b.empty) {
        float sizeScale = 1.0f;
        if (sizeOverLifetimeEnabled) {
            for (const auto& k : sizeOverLifetime.keys()) {
                sizeScale = std::max(sizeScale, k.value);
            }
        }
        b.Expand(largest * sizeScale);
    }
    return b;
}

}  // namespace eng
