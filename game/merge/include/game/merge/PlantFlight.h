#pragma once

#include <glm/vec3.hpp>

namespace Game::Merge {

// Where a flying plant is at a moment of its flight, and how it is drawn.
struct FlightPose {
    glm::vec3 position{0.0f};
    float scale = 1.0f;
    // Turn about the vertical axis, in degrees.
    float yawDegrees = 0.0f;
};

// The flight of a plant that arrives on the board: it appears in front of
// the board, grows while it turns once and rises a little, swells, then
// follows a curve down to its cell while taking its size there. Flights that
// start together wait their turn: the one at queue place q stays hidden for
// q x kQueueGapSeconds and then shows over kRegainSeconds.
class ArrivalFlight {
public:
    static constexpr float kQueueGapSeconds = 2.5f;
    static constexpr float kRegainSeconds = 0.2f;
    static constexpr float kGrowSeconds = 1.4f;
    static constexpr float kRiseSeconds = 0.6f;
    static constexpr float kSwellSeconds = 0.5f;
    static constexpr float kLandSeconds = 0.8f;
    // Where every arrival appears: in front of the board's middle.
    static constexpr glm::vec3 kStart{0.0f, -1.6f, -6.5f};
    static constexpr float kStartScale = 1.3f;

    ArrivalFlight(int queuePlace, const glm::vec3& finalPosition, float finalScale);

    float Duration() const;
    FlightPose PoseAt(float seconds) const;

private:
    float m_wait = 0.0f;
    glm::vec3 m_final{0.0f};
    float m_finalScale = 1.0f;
    glm::vec3 m_middle{0.0f};
};

// The flight of a plant a room took: up to a point above the board, then,
// shrinking to nothing, toward the room-list tab.
class RoomFlight {
public:
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kToTabSeconds = 1.0f;
    static constexpr float kShrinkSeconds = 0.8f;
    static constexpr glm::vec3 kAbove{0.0f, 4.5f, -9.0f};

    RoomFlight(const glm::vec3& start, const glm::vec3& target) : m_start(start), m_target(target) {}
    static constexpr float Duration() { return kRiseSeconds + kToTabSeconds; }
    FlightPose PoseAt(float seconds) const;

private:
    glm::vec3 m_start;
    glm::vec3 m_target;
};

// A point on the uniform Catmull-Rom curve through a, b and c (end points
// repeated), for t in 0..1: a at 0, b at 0.5, c at 1.
glm::vec3 CatmullRom3(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float t);

}  // namespace Game::Merge
