#pragma once

#include "eng/render/AnimationCurve.h"
#include "eng/render/Color.h"
#include "eng/render/DrawList.h"
#include "eng/render/Gradient.h"
#include "eng/render/Renderer.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace eng {

class Mesh;

// A value picked uniformly between min and max for every new particle.
struct RandomRange {
    float min = 0.0f;
    float max = 0.0f;
    RandomRange() = default;
    RandomRange(float value) : min(value), max(value) {}  // NOLINT: a constant converts implicitly
    RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

// A number of particles emitted at a time of the system's cycle, repeated
// cycles times every interval seconds.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleShape { Cone, Circle, Sphere, Box };
enum class ParticleSpace { Local, World };

// Camera-facing quads simulated on the CPU each Update with Time::deltaTime
// (or Simulate by hand), drawn in one instanced draw per system. New
// particles start on the shape (in the object's local frame: a cone opening
// along +z with its base circle of radius in the xy plane, a circle in the
// xy plane moving outwards, a sphere moving outwards, a box moving along +z)
// with the start values; gravity pulls along -y at 9.81 times
// gravityModifier. In Local space particles move with the object; in World
// space they stay where they were emitted. The system plays for duration
// seconds per cycle (looping or once) and stops by itself when a
// non-looping cycle ended and every particle died. The count is capped by
// maxParticles and by the process-wide budget. Without a material set it
// uses a shared material of the "Particles" shader with a soft round
// texture.
class ParticleSystem : public Renderer {
public:
    ENG_COMPONENT(ParticleSystem)
    static void Describe(TypeBuilder<ParticleSystem>& t);  // RenderTypes.cpp

    ParticleSystem();
    // A copy starts with no particles and a fresh random sequence.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // Main values.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    RandomRange startDelay{0.0f};
    RandomRange startLifetime{5.0f};
    RandomRange startSpeed{5.0f};
    RandomRange startSize{1.0f};
    RandomRange startRotation{0.0f};  // degrees about the view axis
    Color startColor = Color::White();
    // With randomColor each particle's colour is a random blend of startColor and startColor2.
    bool randomColor = false;
    Color startColor2 = Color::White();
    float gravityModifier = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    // Restarts the random sequence (every system starts from seed 1, so runs repeat).
    void SetRandomSeed(std::uint32_t seed) { m_random.seed(seed); }

    // Emission.
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25.0f;  // cone half angle, degrees
    float radius = 1.0f;
    glm::vec3 boxSize{1.0f};
    // Where the shape's centre sits in the object's local frame.
    glm::vec3 shapePosition{0.0f};

    // A constant acceleration on every particle, in the object's local frame
    // (world units per second squared), added to gravity.
    glm::vec3 forceOverLifetime{0.0f};

    // Over the lifetime (fraction 0..1 of each particle's life).
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool sizeOverLifetimeEnabled = false;
    AnimationCurve sizeOverLifetime = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    // Trails: a camera-facing strip behind each particle through the
    // positions it passed, a point added once the particle moved
    // trailMinVertexDistance from the last one (at most trailMaxPoints per
    // particle, the oldest overwritten) and dropped trailLifetime seconds of
    // simulation after it was added. The strip is trailWidth times the
    // particle's size at the particle and narrows to nothing at its oldest
    // point; its colour is the particle's colour times
    // trailColorOverLifetime at each point's age over trailLifetime. A
    // trail dies with its particle. All trails of a system are one mesh,
    // drawn with the line material before the particles.
    bool trailsEnabled = false;
    float trailLifetime = 0.3f;
    float trailMinVertexDistance = 0.05f;
    int trailMaxPoints = 16;
    float trailWidth = 1.0f;
    Gradient trailColorOverLifetime;
    // The recorded points of particle i's trail (0 without trails).
    int trailPointCount(std::size_t particle) const;

    // Starts (or resumes) playing from the current cycle time.
    void Play();
    // Takes the room Play takes for the particles of a usual effect now
    // (an effect made ready while a level is set up), without playing.
    void ReserveParticles();
    // Stops emitting; with clear, also removes the live particles.
    void Stop(bool clear = false);
    void Clear();
    // Emits count particles now (playing or not).
    void Emit(int count);
    // Advances the simulation by seconds (Update does it with Time::deltaTime).
    void Simulate(float seconds);

    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_playing && !m_stopEmitting; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return m_time; }

    // Live particles of every system together never exceed this.
    static inline int globalBudget = 20000;
    static int globalParticleCount();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Submit(DrawList& list) override;

    static const std::shared_ptr<Material>& DefaultMaterial();

    struct Particle {
        glm::vec3 position;  // simulation space
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;  // degrees
        Color color;
    };
    const std::vector<Particle>& particles() const { return m_particles; }

protected:
    Bounds ComputeWorldBounds() const override;

private:
    void EmitOne();
    float Pick(const RandomRange& r);
    void RunEmission(float from, float to);
    int TrailCapacity() const;
    void EnsureTrailStorage();
    void RecordTrails(float seconds);
    void SubmitTrails(DrawList& list, const glm::mat4& toWorld);

    struct TrailPoint {
        glm::vec3 position;  // simulation space
        float birth;         // m_clock when added
    };
    struct TrailSlot {
        int head = 0;  // the newest point
        int count = 0;
    };

    std::vector<Particle> m_particles;
    std::vector<InstanceData> m_instances;
    std::mt19937 m_random;
    bool m_playing = false;
    bool m_stopEmitting = false;
    bool m_started = false;
    float m_time = 0.0f;
    float m_delay = 0.0f;
    float m_emitAccumulator = 0.0f;
    // Trails: trailMaxPoints points per particle slot, slot i for particle i.
    std::vector<TrailPoint> m_trailPoints;
    std::vector<TrailSlot> m_trailSlots;
    int m_trailCapacity = 0;
    float m_clock = 0.0f;
    std::shared_ptr<Mesh> m_trailMesh;
    std::vector<glm::vec3> m_stripPoints;
    std::vector<float> m_stripFractions;
};

}  // namespace eng
