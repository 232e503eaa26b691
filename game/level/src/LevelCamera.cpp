/*
 * Works out where the level camera stands, how wide it sees and how it moves. LevelCameraMath
 * picks a height from the balls and turns a framing into a position along a tilted view.
 * CameraConstantWidth widens or narrows the view to suit the screen's aspect.
 * CameraPositionController holds the current pose: in normal play it eases towards the last wanted
 * position, and in close-up it ignores position and rotation requests and blends to an aim.
 */
#include "game/level/LevelCamera.h"

#include <algorithm>
#include <cmath>

namespace Game::Map {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

// Averages the lowest cluster of balls. The caller's heights are sorted in place and group is
// overwritten with the cluster.
std::optional<float> LevelCameraMath::FramedHeight(std::vector<float>& heights, std::vector<float>& group)
{
    group.clear();
    if (heights.empty()) {
        return std::nullopt;
    }
    std::sort(heights.begin(), heights.end());
    std::size_t first = 0;
    // Strays at the bottom are dropped only while three or more balls remain, so at least two
    // survive a skip and one or two balls are never skipped.
    for (int i = 0; i < skipBottomBalls && heights.size() - first >= 3; ++i) {
        ++first;
    }
    float sum = 0.0f;
    for (std::size_t i = first; i < heights.size(); ++i) {
        const float h = heights[i];
        // A gap of 5 or a total span of 10 ends the cluster: 0, 3, 7, 11 keeps the first three, as
        // 11 is too far from 0, and gives 3.33. The first ball always enters, so the division
        // below is never by zero.
        if (!group.empty() && (h - group.back() >= 5.0f || h - group.front() >= 10.0f)) {
            break;
        }
        group.push_back(h);
        sum += h;
    }
    return sum / static_cast<float>(group.size());
}

glm::quat LevelCameraMath::Rotation()
{
    return glm::angleAxis(kTiltDegrees * kDegToRad, glm::vec3(1.0f, 0.0f, 0.0f));
}

// Finds the look point on the z = 0 plane, then backs off from it along the view. The tilt must
// leave forward.z non-zero, as both steps divide by it.
glm::vec3 LevelCameraMath::CameraPosition(const Framing& framing, bool* parked)
{
    const glm::vec3 forward = Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Look point: from the nominal framing position along the view onto z = 0.
    const glm::vec3 origin(framing.offsetXY.x, framing.offsetXY.y + framing.lastPosY, framing.zDistance);
    const float t = -origin.z / forward.z;
    glm::vec3 p = origin + forward * t;
    if (framing.target) {
        p = glm::vec3(framing.target->x, framing.target->y, 0.0f);
    }
    // Back along the view onto the level's depth, scaled by the distance factor.
    const float depth = framing.zDistance * framing.offsetZ;
    // Chosen so that q.z equals depth: with no tilt and a depth of -20, back is 20 and q lies 20
    // units in front of the plane.
    const float back = -depth / forward.z;
    const glm::vec3 q = p - forward * back;
    // Factor 1 keeps q, and 0.5 halves the distance to the look point without changing the
    // direction.
    glm::vec3 position = p + (q - p) * framing.distanceFactor;
    const bool park = position.y < framing.minPositionY || framing.parkAtPot;
    if (park) {
        // Parking replaces the height only; x and z stay as computed.
        position.y = framing.minPositionY + framing.yOffset * 0.5f;
    }
    if (parked != nullptr) {
        *parked = park;
    }
    return position;
}

float CameraConstantWidth::HorizontalFov(float initialFov)
{
    return 2.0f * std::atan(std::tan(initialFov * 0.5f * kDegToRad) * targetAspect) / kDegToRad;
}

float CameraConstantWidth::CalcVerticalFov(float horizontalFovDegrees, float aspect)
{
    return 2.0f * std::atan(std::tan(horizontalFovDegrees * 0.5f * kDegToRad) / aspect) / kDegToRad;
}

// Keeps the horizontal view by changing the vertical one: at half the target aspect tan(fov / 2)
// doubles, so 40 degrees become about 72. Outside KeepConstantWidth this happens only on screens
// narrower than the target.
float CameraConstantWidth::FittedFov(float initialFov, float aspect, WorkingMode mode, float distance)
{
    float fov = initialFov;
    if (aspect > 0.0f && (mode == WorkingMode::KeepConstantWidth || targetAspect > aspect)) {
        fov = CalcVerticalFov(HorizontalFov(initialFov), aspect);
        if (IsTablet(aspect)) {
            // Tablets keep a fifth of the correction: 40 fitted to 30 ends at 38.
            fov = fov + (initialFov - fov) * 0.8f;
        }
    }
    // Divides the visible extent by distance: 40 degrees at 2 become about 20.6. Zero or less
    // leaves the angle alone.
    if (distance > 0.0f) {
        fov = 2.0f * std::atan(std::tan(fov * 0.5f * kDegToRad) / distance) / kDegToRad;
    }
    return fov;
}

// Orthographic size scales linearly, without tangents: 5 at half the target aspect becomes 10.
float CameraConstantWidth::FittedSize(float initialSize, float aspect, WorkingMode mode)
{
    if (aspect <= 0.0f || (mode == WorkingMode::Expand && targetAspect <= aspect)) {
        return initialSize;
    }
    return initialSize * targetAspect / aspect;
}

void CameraPositionController::SetPosition(const glm::vec3& wanted, bool force)
{
    if (m_closeUp) {
        return;
    }
    m_wanted = wanted;
    if (force) {
        m_pose.position = wanted;
    }
}

void CameraPositionController::SetRotation(const glm::quat& rotation)
{
    if (!m_closeUp) {
        m_pose.rotation = rotation;
    }
}

void CameraPositionController::SetMoveSpeed(float speed, bool force)
{
    m_cameraMoveSpeed = speed;
    if (force) {
        m_currentMoveSpeed = speed;
    }
}

void CameraPositionController::SetShakeTime(float seconds)
{
    // The longer time wins, so a short shake cannot cut off one still running.
    m_shakingTime = std::max(m_shakingTime, seconds);
}

void CameraPositionController::SetCloseUpMode(const Pose& aim, AimSource liveAim)
{
    m_liveAim = std::move(liveAim);
    m_closeUp = true;
    m_closeupProgress = 0.0f;
    // The blend starts from the pose of this moment; calling again midway restarts it from there.
    m_closeUpFrom = m_pose;
    m_wanted = m_pose.position;
    m_closeUpAim = aim;
}

void CameraPositionController::Update(float deltaTime, float timeScale, glm::vec2 shake)
{
    if (m_closeUp) {
        if (m_liveAim) {
            // When the live source has no pose to give, the last known aim stays in use.
            if (const std::optional<Pose> live = m_liveAim()) {
                m_closeUpAim = *live;
            }
        }
        m_closeupProgress = std::clamp(m_closeupProgress + deltaTime / 0.7f, 0.0f, 1.0f);
        const float p = m_closeupProgress;
        // Eases in and out over the 0.7 seconds: progress 0.25 gives 0.125, 0.5 gives 0.5 and 0.75
        // gives 0.875.
        const float s = p <= 0.5f ? 2.0f * p * p : 1.0f - 2.0f * (1.0f - p) * (1.0f - p);
        m_pose.position = m_closeUpFrom.position + (m_closeUpAim.position - m_closeUpFrom.position) * s;
        m_pose.rotation = glm::slerp(m_closeUpFrom.rotation, m_closeUpAim.rotation, s);
        m_pose.fov = m_closeUpFrom.fov + (m_closeUpAim.fov - m_closeUpFrom.fov) * s;
        return;
    }
    m_previous = m_current;
    m_current = m_pose.position;
    if (m_currentMoveSpeed < m_cameraMoveSpeed) {
        // The speed moves by 0.01 per call, whatever the frame time, and a rise that would pass
        // the target is not taken.
        if (m_currentMoveSpeed + 0.01f <= m_cameraMoveSpeed) {
            m_currentMoveSpeed += 0.01f;
        }
    } else if (m_currentMoveSpeed > m_cameraMoveSpeed) {
        m_currentMoveSpeed -= 0.01f;
    }
    glm::vec2 offset(0.0f);
    if (m_shakingTime > 0.0f) {
        m_shakingTime -= deltaTime;
        // The shake fades with the time left: at 0.5 seconds the offset is 0.2 of the given
        // vector.
        offset = shake * (std::max(m_shakingTime, 0.0f) * 0.4f);
    }
    const float scale = timeScale > 0.0f ? timeScale : 1.0f;
    // Share of the remaining way covered in this frame, e.g. 3 * 0.02 = 0.06 at normal time scale.
    // The cap at 1 prevents overshooting after a long frame.
    const float t = std::clamp(m_currentMoveSpeed * deltaTime / scale, 0.0f, 1.0f);
    m_pose.position = m_current + (m_wanted - m_current) * t + glm::vec3(offset, 0.0f);
}

}  // namespace Game::Map
