#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace eng {
class AudioSource;
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// A mill wheel turning at `speed` degrees per second, counter-clockwise
// when bLeftRotate, through MoveRotation each physics tick.
class Obj_Mill : public eng::Component {
public:
    ENG_COMPONENT(Obj_Mill)
    static void Describe(eng::TypeBuilder<Obj_Mill>& t);

    eng::Handle<eng::SceneObject> ObjectMaterialSwitch;
    eng::Handle<eng::Rigidbody2D> rotatingBody;
    float speed = 30.0f;
    bool bLeftRotate = false;

    void SetMaterialByRotate();
    void SetMaterial();
    void Start() override;
    void FixedUpdate() override;
};

// Swings its own body to x = Amplitude sin(pi t / Period) around world
// x = 0 (t the game time), keeping its y.
class SideMover : public eng::Component {
public:
    ENG_COMPONENT(SideMover)
    static void Describe(eng::TypeBuilder<SideMover>& t);

    float Amplitude = 2.0f;
    float Period = 3.0f;

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Handle<eng::Rigidbody2D> rigidbodyComponent;
};

// Moves its own body between its start position and start + Offset and
// back once per Period, smoothly (a sine), starting StartTimeShift periods in.
class RigidbodyCustomMover : public eng::Component {
public:
    ENG_COMPONENT(RigidbodyCustomMover)
    static void Describe(eng::TypeBuilder<RigidbodyCustomMover>& t);

    glm::vec2 Offset{0.0f, 3.0f};
    float StartTimeShift = 0.0f;
    float Period = 3.0f;
    glm::vec2 initialPosition{0.0f};
    float time = 0.0f;

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Handle<eng::Rigidbody2D> rigidbodyComponent;
};

// Slides a math gate from side to side each frame (a sine or a triangle
// wave of Amplitude around world x = 0), sounding on each change of
// direction, until the gate's first ball stops it for good.
class MathObjectSideMover : public eng::Component {
public:
    ENG_COMPONENT(MathObjectSideMover)
    static void Describe(eng::TypeBuilder<MathObjectSideMover>& t);

    enum class MovementType : std::int32_t { Sinus = 0, Linear = 1 };

    float Amplitude = 3.0f;
    float Period = 3.0f;
    MovementType Movement = MovementType::Sinus;
    eng::Handle<eng::AudioSource> MoveLeftSound;
    eng::Handle<eng::AudioSource> MoveRightSound;

    // The gate's first active ball: the mover stops.
    void OnComponentCollision();
    // Where the mover wants to be at game time t (x only).
    float TargetX(double t, float currentX) const;
    // Sounds played so far (tests and diagnostics).
    int LeftSounds() const { return m_leftSounds; }
    int RightSounds() const { return m_rightSounds; }

    void Awake() override;
    void Update() override;

private:
    eng::Handle<eng::Rigidbody2D> _rb;
    bool _movingRightLastFrame = false;
    bool _isMoveRightSoundNotNull = false;
    bool _isMoveLeftSoundNotNull = false;
    int m_leftSounds = 0;
    int m_rightSounds = 0;
};

// Markers on switcher parts of level files; nothing reads them.
class Switcher : public eng::Component {
public:
    ENG_COMPONENT(Switcher)
    static void Describe(eng::TypeBuilder<Switcher>&) {}
};
class SwitcherPlatform : public eng::Component {
public:
    ENG_COMPONENT(SwitcherPlatform)
    static void Describe(eng::TypeBuilder<SwitcherPlatform>&) {}
};
class SwitcherTube : public eng::Component {
public:
    ENG_COMPONENT(SwitcherTube)
    static void Describe(eng::TypeBuilder<SwitcherTube>&) {}
};

}  // namespace Game::Mechanisms
