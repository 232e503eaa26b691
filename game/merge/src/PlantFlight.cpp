/*
 * Computes where a plant is, how large it is and how far it is turned at a given number of
 * seconds, carrying nothing over between calls. ArrivalFlight fixes its wait and the bend of its
 * path when built; PoseAt then finds the phase by taking each phase's length off the time, in the
 * order wait, grow, swell, land. RoomFlight rises to a point above and then shrinks on the way to
 * its target. The easing helpers take 0..1 to 0..1.
 */
#include "game/merge/PlantFlight.h"

#include <algorithm>
#include <cmath>

namespace Game::Merge {

namespace {

float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

float InOutCubic(float t)
{
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
}

float OutCubic(float t)
{
    return 1.0f - std::pow(1.0f - t, 3.0f);
}

float OutQuad(float t)
{
    return 1.0f - (1.0f - t) * (1.0f - t);
}

float InQuad(float t)
{
    return t * t;
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
glm::vec3 Segment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

// Passes through a, b and c at t = 0, 0.5 and 1. The end points are doubled because they have no
// outer neighbour; t = 0.75 is half of the second segment.
glm::vec3 CatmullRom3(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float t)
{
    t = Clamp01(t);
    if (t < 0.5f) {
        return Segment(a, a, b, c, t * 2.0f);
    }
    return Segment(a, b, c, c, (t - 0.5f) * 2.0f);
}

ArrivalFlight::ArrivalFlight(int queuePlace, const glm::vec3& finalPosition, float finalScale)
    : m_final(finalPosition), m_finalScale(finalScale)
{
    // Place 0 starts at once; place 2 waits two gaps plus the regain time.
    m_wait = queuePlace > 0 ? static_cast<float>(queuePlace) * kQueueGapSeconds + kRegainSeconds : 0.0f;
    // Halfway between the start and the cell, bowed away from the side the plant lands on.
    m_middle = (finalPosition + kStart) * 0.5f;
    m_middle.x += finalPosition.x > kStart.x ? -0.5f : 0.5f;
}

float ArrivalFlight::Duration() const
{
    return m_wait + kGrowSeconds + kSwellSeconds + kLandSeconds;
}

FlightPose ArrivalFlight::PoseAt(float seconds) const
{
    FlightPose pose;
    pose.position = kStart;
    pose.scale = kStartScale;
    if (m_wait > 0.0f && seconds < m_wait) {
        // Hidden while the earlier arrivals fly, then shown again.
        const float shown = m_wait - kRegainSeconds;
        pose.scale = seconds < shown
                         ? 0.01f
                         : 0.01f + (kStartScale - 0.01f) * InOutCubic((seconds - shown) / kRegainSeconds);
        return pose;
    }
    float t = seconds - m_wait;
    const float risen = kStart.y + 0.1f;
    if (t < kGrowSeconds) {
        pose.scale = kStartScale + (1.4f - kStartScale) * InOutCubic(t / kGrowSeconds);
        pose.position.y = kStart.y + (risen - kStart.y) * OutQuad(Clamp01(t / kRiseSeconds));
        pose.yawDegrees = 359.0f * InOutCubic(t / kGrowSeconds);
        return pose;
    }
    pose.position.y = risen;
    t -= kGrowSeconds;
    if (t < kSwellSeconds) {
        pose.scale = 1.4f + 0.1f * OutCubic(t / kSwellSeconds);
        return pose;
    }
    t -= kSwellSeconds;
    // The clamp holds the final position and scale for times past Duration().
    const float land = Clamp01(t / kLandSeconds);
    const glm::vec3 from{kStart.x, risen, kStart.z};
    pose.position = CatmullRom3(from, m_middle, m_final, land);
    pose.scale = 1.5f + (m_finalScale - 1.5f) * OutQuad(land);
    return pose;
}

FlightPose RoomFlight::PoseAt(float seconds) const
{
    FlightPose pose;
    if (seconds < kRiseSeconds) {
        pose.position = m_start + (kAbove - m_start) * OutQuad(Clamp01(seconds / kRiseSeconds));
        return pose;
    }
    const float t = seconds - kRiseSeconds;
    // Move and shrink share a start but not a length, so each is clamped by itself.
    pose.position = kAbove + (m_target - kAbove) * OutQuad(Clamp01(t / kToTabSeconds));
    pose.scale = 1.0f - InQuad(Clamp01(t / kShrinkSeconds));
    return pose;
}

}  // namespace Game::Merge
