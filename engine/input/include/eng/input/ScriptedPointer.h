#pragma once

#include "eng/physics/CameraView.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

class TouchFeed;

// Scripted pointer input for tests and headless runs, fed through the same
// TouchFeed as the window. Gestures queue one after another; Advance, called
// once per frame before TouchFeed::BeginFrame (the Input phase), feeds the
// events of one frame. By default it plays the mouse (touch 0); with a finger
// key it plays a finger.
class ScriptedPointer {
public:
    explicit ScriptedPointer(TouchFeed& feed, std::int64_t finger = kMouse);
    static constexpr std::int64_t kMouse = -1;

    // Press now, release holdFrames frames later.
    void Tap(const glm::vec2& screenPoint, int holdFrames = 1);
    // Press at `from`, move in `frames` equal steps to `to`, then release.
    void Drag(const glm::vec2& from, const glm::vec2& to, int frames);
    // The same at the screen points of world points seen by a camera.
    void TapWorld(const CameraView& camera, const glm::vec3& worldPoint, int holdFrames = 1);
    void DragWorld(const CameraView& camera, const glm::vec3& from, const glm::vec3& to, int frames);
    // Waits a number of frames before the next queued gesture.
    void Wait(int frames);

    void Advance();
    bool idle() const { return m_frames.empty(); }

    enum class Kind { Down, Move, Up };
    // Where Advance sends the steps instead of the feed: a test that plays
    // through a window's own mouse events turns them into those events.
    // Positions are pixels from the lower-left corner. Empty: the feed.
    using Sink = std::function<void(Kind kind, const glm::vec2& position)>;
    void SetSink(Sink sink) { m_sink = std::move(sink); }

private:
    struct Step {
        Kind kind;
        glm::vec2 position;
    };
    std::vector<Step>& Frame(std::size_t index);

    TouchFeed& m_feed;
    std::int64_t m_finger;
    std::deque<std::vector<Step>> m_frames;
    Sink m_sink;
};

}  // namespace eng
