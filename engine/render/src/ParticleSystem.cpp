/*
 * Emits, moves and draws camera-facing particles with optional trails. Update calls Simulate,
 * which ages and moves the living particles, then emits for the elapsed time, then records trail
 * points. Submit turns the result into one instance per particle and a single mesh for the trails.
 * m_trailSlots runs parallel to m_particles, and particle i owns the m_trailCapacity points that
 * start at i * m_trailCapacity in m_trailPoints. Positions stay in the space chosen by
 * simulationSpace and are brought to world space for drawing and bounds.
 */
#include "eng/render/ParticleSystem.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/Transform.h"

#include "StripBuilder.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kReservedParticles = 256;

// Counts living particles over all systems. EmitOne adds to it, Simulate and Clear subtract, and
// code that changes the length of m_particles must keep it in step.
int g_globalParticles = 0;
constexpr float kGravity = 9.81f;
// With a cycle of zero length the emission loop in Simulate would take steps of 0 and not end.
constexpr float kMinimumDuration = 0.01f;
constexpr int kMaxTrailPoints = 64;

// A trail narrows from its particle to nothing at its oldest point.
const AnimationCurve& TrailTaper()
{
    static const AnimationCurve taper = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    return taper;
}

std::shared_ptr<Texture2D> SoftDot()
{
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture2D>(kSize, kSize);
    t->SetName("Soft Dot");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to -1..1, so x = 0 gives -0.984 and x = 63 gives 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smooths the fade at both ends: halfway out a is 0.5 and alpha is 0.25 * 2 = 0.5.
            // Corners lie beyond distance 1 and are fully transparent.
            t->SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
        }
    }
    t->Apply();
    return t;
}

}  // namespace

// The fixed seed gives each new system the same random sequence.
ParticleSystem::ParticleSystem() : m_random(1)
{
    SetSharedMaterial(DefaultMaterial());
}

ParticleSystem::~ParticleSystem()
{
    // Gives this system's particles back to the global count.
    Clear();
}

// Copies the settings but not the living particles, trails or playing state. The copy therefore
// starts empty, which agrees with the global count, and its random sequence starts over.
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
      shapePosition(other.shapePosition),
      forceOverLifetime(other.forceOverLifetime),
      colorOverLifetimeEnabled(other.colorOverLifetimeEnabled),
      colorOverLifetime(other.colorOverLifetime),
      sizeOverLifetimeEnabled(other.sizeOverLifetimeEnabled),
      sizeOverLifetime(other.sizeOverLifetime),
      trailsEnabled(other.trailsEnabled),
      trailLifetime(other.trailLifetime),
      trailMinVertexDistance(other.trailMinVertexDistance),
      trailMaxPoints(other.trailMaxPoints),
      trailWidth(other.trailWidth),
      trailColorOverLifetime(other.trailColorOverLifetime),
      m_random(1)
{
}

// Built on first use and shared, so a change to it shows on every system that still uses it.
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
    // Disabling does not reset m_playing, so a system enabled again carries on where it was.
    if (playOnAwake && !m_playing) {
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    Renderer::OnDisable();
}

// Restarts the cycle and picks a new delay, but leaves living particles alone. Does nothing while
// the system is already emitting.
void ParticleSystem::Play()
{
    if (isEmitting()) {
        return;
    }
    m_playing = true;
    m_stopEmitting = false;
    ReserveParticles();
    m_time = 0.0f;
    m_emitAccumulator = 0.0f;
    m_delay = std::max(0.0f, Pick(startDelay));
}

// A maxParticles of 50 reserves 50, 1000 reserves 256, and a negative value reserves none.
void ParticleSystem::ReserveParticles()
{
    // Room for the particles of a usual effect from the start, so that
    // emitting does not grow the list in the middle of play.
    m_particles.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kReservedParticles)));
    m_instances.reserve(m_particles.capacity());
}

// Without clear the living particles play out, and Simulate ends the playing state once the last
// has gone.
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
    // Must come before the list is cleared, while its size is still known.
    g_globalParticles -= static_cast<int>(m_particles.size());
    m_particles.clear();
    m_trailSlots.clear();
}

int ParticleSystem::TrailCapacity() const
{
    return std::clamp(trailMaxPoints, 2, kMaxTrailPoints);
}

int ParticleSystem::trailPointCount(std::size_t particle) const
{
    // Particles emitted since the last step may have no slot yet and count as having no points.
    return trailsEnabled && particle < m_trailSlots.size() ? m_trailSlots[particle].count : 0;
}

float ParticleSystem::Pick(const RandomRange& r)
{
    // A fixed value uses up no random number. Reversed bounds are put in order below, since the
    // distribution needs the lower one first.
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
    // At either limit the particle is dropped without notice, so Emit can add fewer than asked.
    if (static_cast<int>(m_particles.size()) >= maxParticles || g_globalParticles >= globalBudget) {
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float twoPi = 2.0f * glm::pi<float>();
    auto inDisc = [&]() {
        float a = unit(m_random) * twoPi;
        // The square root spreads points evenly over the area: a draw of 0.25 gives radius 0.5,
        // and that inner disc holds a quarter of the area.
        float r = std::sqrt(unit(m_random));
        return glm::vec2(std::cos(a) * r, std::sin(a) * r);
    };
    auto onSphere = [&]() {
        // An even spread in z gives an even spread over the sphere's surface. The max below stops
        // rounding from passing a negative number to the square root.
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
            // The clamp keeps the tangent finite, as it grows without bound towards 90 degrees. At
            // 45 degrees t is 1, so a particle from the rim leaves at 45 degrees and one from the
            // centre goes straight along z.
            float t = std::tan(glm::radians(std::clamp(angle, 0.0f, 89.0f)));
            dir = glm::normalize(glm::vec3(d * t, 1.0f));
            break;
        }
        case ParticleShape::Circle: {
            glm::vec2 d = inDisc();
            pos = glm::vec3(d * radius, 0.0f);
            float len = glm::length(d);
            // The exact centre has no outward direction, so x stands in and a division by zero is
            // avoided.
            dir = len > 1e-6f ? glm::vec3(d / len, 0.0f) : glm::vec3(1, 0, 0);
            break;
        }
        case ParticleShape::Sphere: {
            glm::vec3 d = onSphere();
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the volume.
            pos = d * radius * std::cbrt(unit(m_random));
            dir = d;
            break;
        }
        case ParticleShape::Box:
            pos = (glm::vec3(unit(m_random), unit(m_random), unit(m_random)) - 0.5f) * boxSize;
            dir = glm::vec3(0, 0, 1);
            break;
    }
    pos += shapePosition;
    Particle p;
    p.velocity = dir * Pick(startSpeed);
    // World particles are converted once, at birth, and so stay behind when the transform moves.
    // Local ones keep their raw position and follow it.
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(p.velocity);
    } else {
        p.position = pos;
    }
    p.age = 0.0f;
    // The floor keeps age / lifetime free of a division by zero in the drawing code.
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
        // Zero or negative cycles count as one. Time 1, interval 0.5 and 3 cycles fire at 1, 1.5
        // and 2.
        for (int k = 0; k < std::max(1, b.cycles); ++k) {
            float t = b.time + static_cast<float>(k) * b.interval;
            if (t >= from && t < to) {
                Emit(b.count);
            }
        }
    }
    // The fraction is carried over so that short steps keep the rate. At 10 per second, a step of
    // 0.16 gives 1.6: one is emitted and 0.6 stays, and the next step reaches 2.2 and emits two.
    m_emitAccumulator += std::max(0.0f, rateOverTime) * (to - from);
    auto n = static_cast<int>(m_emitAccumulator);
    m_emitAccumulator -= static_cast<float>(n);
    Emit(n);
}

// Moving comes before emission, so particles born in this step end it with age 0 at their starting
// point. A step of zero or less changes nothing.
void ParticleSystem::Simulate(float seconds)
{
    if (seconds <= 0.0f) {
        return;
    }
    // Age and move what is alive.
    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Gravity is given in world space and the force in the system's own space, so whichever does
    // not match the simulation space is turned.
    if (simulationSpace == ParticleSpace::Local) {
        gravity = transform().InverseTransformDirection(gravity) + forceOverLifetime;
    } else {
        gravity += transform().TransformDirection(forceOverLifetime);
    }
    // A surviving particle's trail moves down with it.
    const bool trails = trailsEnabled;
    if (trails) {
        // Particles may have been emitted since the last step; they need slots before the loop
        // below indexes m_trailSlots.
        EnsureTrailStorage();
    }
    const auto capacity = static_cast<std::size_t>(m_trailCapacity);
    // Survivors are packed to the front in order. If the second of three expires, the third moves
    // to index 1 and alive ends at 2. Since alive never passes i, no unread particle is
    // overwritten.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            continue;
        }
        p.velocity += gravity * seconds;
        // Uses the velocity just updated, so gravity already acts on the position in the same
        // step.
        p.position += p.velocity * seconds;
        if (trails && alive != i) {
            m_trailSlots[alive] = m_trailSlots[i];
            // The whole block moves, used or not, so the slot's head index stays right.
            std::copy_n(m_trailPoints.begin() + static_cast<std::ptrdiff_t>(i * capacity), capacity,
                        m_trailPoints.begin() + static_cast<std::ptrdiff_t>(alive * capacity));
        }
        m_particles[alive++] = p;
    }
    // Must be worked out before the resize, while the old size is still there.
    g_globalParticles -= static_cast<int>(m_particles.size() - alive);
    m_particles.resize(alive);
    if (m_trailSlots.size() > alive) {
        m_trailSlots.resize(alive);
    }

    if (m_playing && !m_stopEmitting) {
        float remaining = seconds;
        // The delay uses up only its share: 0.1 left of it in a step of 0.25 leaves 0.15 for
        // emission.
        if (m_delay > 0.0f) {
            float used = std::min(m_delay, remaining);
            m_delay -= used;
            remaining -= used;
        }
        const float cycle = std::max(duration, kMinimumDuration);
        // Splits the step where a cycle ends. With a duration of 1, m_time at 0.9 and 0.3
        // remaining, it runs 0.9 to 1 and then, if looping, 0 to 0.2, so bursts near the start
        // fire again.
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
    // Runs after emission so that new particles get their first point where they were born.
    RecordTrails(seconds);
    if (m_playing && m_stopEmitting && m_particles.empty()) {
        m_playing = false;
    }
}

void ParticleSystem::EnsureTrailStorage()
{
    // Storage grows with the particles (never in a steady state); a new
    // point count starts every trail afresh; particles emitted since the
    // last step start with no points.
    const int capacity = TrailCapacity();
    // Block positions depend on the point count, so points stored under the old one would be read
    // from the wrong places.
    if (capacity != m_trailCapacity) {
        m_trailCapacity = capacity;
        m_trailSlots.clear();
    }
    const auto cap = static_cast<std::size_t>(capacity);
    // Sized by the capacity of m_particles, so it grows when that list reallocates and not with
    // each new particle.
    if (m_trailPoints.size() < m_particles.capacity() * cap) {
        m_trailPoints.resize(m_particles.capacity() * cap);
    }
    m_trailSlots.resize(m_particles.size());
}

void ParticleSystem::RecordTrails(float seconds)
{
    // Birth times are compared with this clock, which runs on even while trails are off.
    m_clock += seconds;
    if (!trailsEnabled) {
        m_trailSlots.clear();
        return;
    }
    EnsureTrailStorage();
    const int capacity = m_trailCapacity;
    const auto cap = static_cast<std::size_t>(capacity);
    const float minDistance2 = trailMinVertexDistance * trailMinVertexDistance;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        TrailSlot& slot = m_trailSlots[i];
        TrailPoint* block = m_trailPoints.data() + i * cap;
        // Points past their time go from the oldest end.
        while (slot.count > 0) {
            // Each block is a ring with head at the newest point. With head 1, count 4 and
            // capacity 8 the oldest is (1 - 4 + 1 + 8) % 8 = 6, and the trail runs 6, 7, 0, 1.
            // Adding capacity keeps the left side from going negative.
            const int oldest = (slot.head - slot.count + 1 + capacity) % capacity;
            if (m_clock - block[oldest].birth <= trailLifetime) {
                break;
            }
            --slot.count;
        }
        const glm::vec3& at = m_particles[i].position;
        if (slot.count > 0) {
            const glm::vec3 d = at - block[slot.head].position;
            // Compares squared lengths to save a root. A particle that has barely moved adds no
            // point, though its old ones still expire above.
            if (glm::dot(d, d) < minDistance2) {
                continue;
            }
        }
        // An empty ring starts at 0. In a full one this index is the oldest point, which is
        // overwritten while count stays at capacity.
        slot.head = slot.count > 0 ? (slot.head + 1) % capacity : 0;
        block[slot.head] = {at, m_clock};
        slot.count = std::min(slot.count + 1, capacity);
    }
}

// Rebuilds one mesh from the trails of all particles, with the points already in world space.
void ParticleSystem::SubmitTrails(DrawList& list, const glm::mat4& toWorld)
{
    if (m_trailMesh == nullptr) {
        m_trailMesh = std::make_shared<Mesh>("Particle Trails");
    }
    const Camera& cam = list.camera();
    const auto cap = static_cast<std::size_t>(m_trailCapacity);
    // Keeps the age fraction below from dividing by zero.
    const float span = trailLifetime > 0.0f ? trailLifetime : 1.0f;
    StripBuilder::Begin(*m_trailMesh);
    for (std::size_t i = 0; i < m_particles.size() && i < m_trailSlots.size(); ++i) {
        const TrailSlot& slot = m_trailSlots[i];
        if (slot.count == 0) {
            continue;
        }
        const Particle& p = m_particles[i];
        const TrailPoint* block = m_trailPoints.data() + i * cap;
        // Head first: the particle itself, then its points newest to oldest.
        m_stripPoints.clear();
        m_stripFractions.clear();
        m_stripPoints.push_back(glm::vec3(toWorld * glm::vec4(p.position, 1.0f)));
        m_stripFractions.push_back(0.0f);
        for (int k = 0; k < slot.count; ++k) {
            const TrailPoint& point = block[(slot.head - k + m_trailCapacity) % m_trailCapacity];
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(point.position, 1.0f));
            // Coincident points would give the strip a segment without a direction. This is usual
            // for the newest point, which may lie right at the particle.
            if (glm::distance(world, m_stripPoints.back()) < 1e-6f) {
                continue;
            }
            m_stripPoints.push_back(world);
            m_stripFractions.push_back(std::clamp((m_clock - point.birth) / span, 0.0f, 1.0f));
        }
        const float f = p.age / p.lifetime;
        const float size = p.size * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(f) : 1.0f);
        Color c = p.color;
        if (colorOverLifetimeEnabled) {
            c = c * colorOverLifetime.Evaluate(f);
        }
        StripBuilder::Append(*m_trailMesh, m_stripPoints, m_stripFractions, cam.transform().position(),
                             cam.transform().forward(), cam.orthographic, TrailTaper(), size * trailWidth,
                             trailColorOverLifetime, c.ToVec4());
    }
    // Must follow the last Append: it checks the lists, updates the bounds and raises the version
    // before the mesh is drawn.
    m_trailMesh->Apply();
    if (!m_trailMesh->triangles().empty()) {
        // Identity, because toWorld has already been applied to the points.
        list.AddMesh(*m_trailMesh, glm::mat4(1.0f), *LineRenderer::DefaultMaterial(), propertyBlock());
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
    // SubmitTrails takes indices modulo the capacity, so it must not be zero.
    if (trailsEnabled && m_trailCapacity > 0) {
        SubmitTrails(list, toWorld);
    }
    // Holds what the particles have in common, worked out once and copied per particle below.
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
        // Read from right to left: scale the quad, spin it about its own z axis, turn it to the
        // camera, then move it into place.
        d.model = glm::translate(glm::mat4(1.0f), world) * facing *
                  glm::rotate(glm::mat4(1.0f), glm::radians(p.rotation), glm::vec3(0, 0, 1)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(size));
        d.color = base.color * c.ToVec4();
        m_instances.push_back(d);
    }
    list.AddInstances(*PrimitiveMeshes::Quad(), *m, m_instances.data(), m_instances.size(), propertyBlock());
}

// Encloses particles and trail points in world space, then widens the box because the points have
// no size of their own.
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
    const auto cap = static_cast<std::size_t>(m_trailCapacity);
    for (std::size_t i = 0; trailsEnabled && i < m_trailSlots.size(); ++i) {
        const TrailSlot& slot = m_trailSlots[i];
        for (int k = 0; k < slot.count; ++k) {
            const TrailPoint& point =
                m_trailPoints[i * cap +
                              static_cast<std::size_t>((slot.head - k + m_trailCapacity) % m_trailCapacity)];
            b.Encapsulate(glm::vec3(toWorld * glm::vec4(point.position, 1.0f)));
        }
    }
    if (!b.empty) {
        // Starts at 1, so a curve that only shrinks does not reduce the margin. With a largest
        // size of 3 and a highest key of 2, the box is expanded by 6.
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
