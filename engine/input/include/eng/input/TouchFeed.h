#pragma once

#include "eng/input/Touch.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace eng {

// Raw pointer input, independent of the window system. The window front end
// (or scripted input) reports presses, moves and releases as they happen;
// once per frame, in the frame loop's Input phase, BeginFrame turns them into
// that frame's touches. Each pointer shows one phase per frame: a press and
// release within one frame appear as Began in this frame and Ended in the
// next. While a finger is down the mouse is ignored, so a touch screen that
// also reports a mouse is never counted twice (the SDL front end should still
// drop SDL's synthesized mouse events, button.which == SDL_TOUCH_MOUSEID).
// Main thread only.
class TouchFeed {
public:
    static constexpr int kMouseId = 0;

    TouchFeed();
    static TouchFeed& Main();

    // Positions in screen pixels, origin bottom-left, y up (flip SDL's y).
    void MouseDown(const glm::vec2& position);
    void MouseMove(const glm::vec2& position);
    void MouseUp(const glm::vec2& position);
    // `finger` is any id the device uses for one finger while it is down.
    void FingerDown(std::int64_t finger, const glm::vec2& position);
    void FingerMove(std::int64_t finger, const glm::vec2& position);
    void FingerUp(std::int64_t finger, const glm::vec2& position);
    void FingerCancel(std::int64_t finger);
    // Cancels every pointer that is down (focus lost).
    void CancelAll();

    void BeginFrame();

    std::span<const Touch> touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch* FindTouch(int fingerId) const;
    // True when some pointer went down this frame.
    bool anyPointerDown() const;
    // The last mouse position reported, pressed or not.
    glm::vec2 mousePosition() const { return m_mousePosition; }

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        bool mouse;
        std::int64_t finger;
        glm::vec2 position;
    };
    struct Pointer {
        int id;
        bool mouse;
        std::int64_t finger;
        glm::vec2 position;
        glm::vec2 frameStart;
        TouchPhase phase;
        bool begunNow;
        bool endedNow;
    };
    Pointer* Find(bool mouse, std::int64_t finger);
    int FreeFingerId() const;
    void Push(Kind kind, bool mouse, std::int64_t finger, const glm::vec2& position);

    std::vector<Event> m_pending;
    std::vector<Event> m_processing;
    std::vector<Pointer> m_pointers;
    std::vector<Touch> m_touches;
    std::vector<std::int64_t> m_deferredKeys;
    glm::vec2 m_mousePosition{0.0f};
};

}  // namespace eng
