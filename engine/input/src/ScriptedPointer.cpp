/*
 * Plays back queued pointer input one frame at a time. The tap, drag and wait calls append steps
 * to a list of frames; Advance takes one frame off the front and reports its steps to the feed, or
 * to the sink if one is set. Advance must run before the feed's BeginFrame for the steps to count
 * in that frame.
 */
#include "eng/input/ScriptedPointer.h"

#include "eng/input/TouchFeed.h"

#include <algorithm>

namespace eng {

ScriptedPointer::ScriptedPointer(TouchFeed& feed, std::int64_t finger) : m_feed(feed), m_finger(finger) {}

std::vector<ScriptedPointer::Step>& ScriptedPointer::Frame(std::size_t index)
{
    while (m_frames.size() <= index) {
        m_frames.emplace_back();
    }
    return m_frames[index];
}

void ScriptedPointer::Tap(const glm::vec2& p, int holdFrames)
{
    // Starts after everything already queued. With holdFrames 3 the press is in frame 0 and the
    // release in frame 3; the minimum of 1 keeps them in separate frames.
    const std::size_t start = m_frames.size();
    Frame(start).push_back({Kind::Down, p});
    Frame(start + static_cast<std::size_t>(std::max(holdFrames, 1))).push_back({Kind::Up, p});
}

void ScriptedPointer::Drag(const glm::vec2& from, const glm::vec2& to, int frames)
{
    // At least one move, which also keeps the division below from dividing by zero. With 2 frames
    // the press is followed by moves at t = 0.5 and 1, then a release in frame 3.
    frames = std::max(frames, 1);
    const std::size_t start = m_frames.size();
    Frame(start).push_back({Kind::Down, from});
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Frame(start + static_cast<std::size_t>(i)).push_back({Kind::Move, from + (to - from) * t});
    }
    Frame(start + static_cast<std::size_t>(frames) + 1).push_back({Kind::Up, to});
}

void ScriptedPointer::TapWorld(const CameraView& camera, const glm::vec3& worldPoint, int holdFrames)
{
    // Projected now, so a camera change before playback does not shift the tap.
    const glm::vec3 s = camera.WorldToScreenPoint(worldPoint);
    Tap({s.x, s.y}, holdFrames);
}

void ScriptedPointer::DragWorld(const CameraView& camera, const glm::vec3& from, const glm::vec3& to,
                                int frames)
{
    const glm::vec3 a = camera.WorldToScreenPoint(from);
    const glm::vec3 b = camera.WorldToScreenPoint(to);
    Drag({a.x, a.y}, {b.x, b.y}, frames);
}

void ScriptedPointer::Wait(int frames)
{
    if (frames > 0) {
        // Asking for the last index also creates the empty frames before it.
        Frame(m_frames.size() + static_cast<std::size_t>(frames) - 1);
    }
}

void ScriptedPointer::Advance()
{
    if (m_frames.empty()) {
        return;
    }
    const bool mouse = m_finger == kMouse;
    for (const Step& s : m_frames.front()) {
        if (m_sink) {
            m_sink(s.kind, s.position);
            continue;
        }
        switch (s.kind) {
            case Kind::Down:
                mouse ? m_feed.MouseDown(s.position) : m_feed.FingerDown(m_finger, s.position);
                break;
            case Kind::Move:
                mouse ? m_feed.MouseMove(s.position) : m_feed.FingerMove(m_finger, s.position);
                break;
            case Kind::Up:
                mouse ? m_feed.MouseUp(s.position) : m_feed.FingerUp(m_finger, s.position);
                break;
        }
    }
    m_frames.pop_front();
}

}  // namespace eng
