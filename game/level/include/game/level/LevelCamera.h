#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace Game::Map {

// The level framing: which height the camera follows and where it stands to
// look at it. The camera looks at the level plane z = 0 from a negative depth,
// tilted by kTiltDegrees about its x axis.
class LevelCameraMath {
public:
    static constexpr float kTiltDegrees = 9.0f;
    static constexpr float FinishCameraOffset = 5.5f;
    static constexpr int skipBottomBalls = 3;

    // Sorts the heights, drops up to three of the lowest (while at least three
    // remain) and groups from the bottom the heights less than 5 above the
    // previous one and less than 10 above the first. The group's average, or
    // nullopt without heights. group is a work list (no allocation once its
    // capacity suffices).
    static std::optional<float> FramedHeight(std::vector<float>& heights, std::vector<float>& group);

    struct Framing {
        float lastPosY = 0.0f;        // framed height + yOffset
        glm::vec2 offsetXY{0.0f};     // the level's framing offset
        float zDistance = -37.4f;     // nominal depth
        float offsetZ = 1.0f;         // the level's depth factor
        float distanceFactor = 1.0f;  // time lapse x 1 / the level's fov factor
        std::optional<glm::vec2> target;
        float minPositionY = -1e30f;
        float yOffset = 4.5f;
        bool parkAtPot = false;  // the first ball reached the pot (and the camera is not locked)
    };
    // The wanted camera position for a framing; parked is set when it was held at the lower limit.
    static glm::vec3 CameraPosition(const Framing& framing, bool* parked = nullptr);
    static glm::quat Rotation();
};

// Keeps the level's width on screen: the vertical field of view for the
// window's aspect (reference 720 x 1280), narrowed by the distance factor.
class CameraConstantWidth {
public:
    enum class WorkingMode { KeepConstantWidth = 0, Expand = 1 };
    static constexpr float targetAspect = 720.0f / 1280.0f;

    static float HorizontalFov(float initialFov);
    static float CalcVerticalFov(float horizontalFovDegrees, float aspect);
    static bool IsTablet(float aspect) { return aspect > 0.65f; }
    static float FittedFov(float initialFov, float aspect, WorkingMode mode, float distance);
    // The orthographic size for that aspect.
    static float FittedSize(float initialSize, float aspect, WorkingMode mode);
};

// Eases the real camera towards the wanted position: the speed ramps by 0.01
// a frame towards its aim, the move is speed x frame time / time scale of the
// way; a shake adds a fading random offset; the close-up flies to a target
// pose in 0.7 s with an ease in and out.
class CameraPositionController {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fov = 60.0f;
    };

    explicit CameraPositionController(const Pose& start) : m_pose(start), m_wanted(start.position) {}

    void SetPosition(const glm::vec3& wanted, bool force);
    // The camera's rotation outside the close-up.
    void SetRotation(const glm::quat& rotation);
    void SetMoveSpeed(float speed, bool force);
    void SetShakeTime(float seconds);
    // The aim of a close-up that follows a moving pose (another camera's), read every frame.
    using AimSource = std::function<std::optional<Pose>()>;
    void SetCloseUpMode(const Pose& aim, AimSource liveAim = {});
    // One frame; shake is a random point in the unit circle (the caller's generator).
    void Update(float deltaTime, float timeScale, glm::vec2 shake = glm::vec2(0.0f));

    const Pose& pose() const { return m_pose; }
    const glm::vec3& wanted() const { return m_wanted; }
    float currentMoveSpeed() const { return m_currentMoveSpeed; }
    float cameraMoveSpeed() const { return m_cameraMoveSpeed; }
    bool isCloseupMode() const { return m_closeUp; }
    float shakingTime() const { return m_shakingTime; }
    glm::vec3 delta() const { return m_current - m_previous; }

private:
    Pose m_pose;
    glm::vec3 m_wanted;
    glm::vec3 m_current{0.0f};
    glm::vec3 m_previous{0.0f};
    float m_currentMoveSpeed = 1.0f;
    float m_cameraMoveSpeed = 5.0f;
    float m_shakingTime = 0.0f;
    bool m_closeUp = false;
    float m_closeupProgress = 0.0f;
    Pose m_closeUpFrom;
    Pose m_closeUpAim;
    AimSource m_liveAim;
};

}  // namespace Game::Map
