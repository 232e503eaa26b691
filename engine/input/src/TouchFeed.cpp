/*
 * Collects pointer reports in a queue and turns them into one touch per pointer and frame. The
 * report calls append to the pending list, while BeginFrame alone changes the pointers and
 * rebuilds the touch list; events that must wait go back into the pending list ahead of later
 * reports. Spans and pointers to touches therefore hold good until the next BeginFrame.
 */
#include "eng/input/TouchFeed.h"

#include <algorithm>

namespace eng {

TouchFeed::TouchFeed()
{
    // Swapping and clearing keep the capacity, so the lists allocate again only beyond these
    // sizes.
    m_pending.reserve(64);
    m_processing.reserve(64);
    m_pointers.reserve(16);
    m_touches.reserve(16);
    m_deferredKeys.reserve(16);
}

TouchFeed& TouchFeed::Main()
{
    static TouchFeed feed;
    return feed;
}

void TouchFeed::Push(Kind kind, bool mouse, std::int64_t finger, const glm::vec2& position)
{
    m_pending.push_back({kind, mouse, finger, position});
}

void TouchFeed::MouseDown(const glm::vec2& p)
{
    m_mousePosition = p;
    Push(Kind::Down, true, 0, p);
}
void TouchFeed::MouseMove(const glm::vec2& p)
{
    m_mousePosition = p;
    Push(Kind::Move, true, 0, p);
}
void TouchFeed::MouseUp(const glm::vec2& p)
{
    m_mousePosition = p;
    Push(Kind::Up, true, 0, p);
}
void TouchFeed::FingerDown(std::int64_t finger, const glm::vec2& p)
{
    Push(Kind::Down, false, finger, p);
}
void TouchFeed::FingerMove(std::int64_t finger, const glm::vec2& p)
{
    Push(Kind::Move, false, finger, p);
}
void TouchFeed::FingerUp(std::int64_t finger, const glm::vec2& p)
{
    Push(Kind::Up, false, finger, p);
}
void TouchFeed::FingerCancel(std::int64_t finger)
{
    // The position is left zero because BeginFrame ignores it for a cancel and keeps the last
    // known one.
    Push(Kind::Cancel, false, finger, {});
}

void TouchFeed::CancelAll()
{
    for (const Pointer& p : m_pointers) {
        Push(Kind::Cancel, p.mouse, p.finger, p.position);
    }
}

TouchFeed::Pointer* TouchFeed::Find(bool mouse, std::int64_t finger)
{
    for (Pointer& p : m_pointers) {
        // The mouse has a single pointer, so its finger value is not compared.
        if (p.mouse == mouse && (mouse || p.finger == finger)) {
            return &p;
        }
    }
    return nullptr;
}

int TouchFeed::FreeFingerId() const
{
    // Starts at 1 because 0 is the mouse. A finger that ended in this frame still holds its id
    // until the next BeginFrame.
    for (int id = 1;; ++id) {
        const bool taken =
            std::any_of(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
        if (!taken) {
            return id;
        }
    }
}

void TouchFeed::BeginFrame()
{
    // Ended touches were shown for one frame and go first, so their ids are free for this frame's
    // presses.
    std::erase_if(m_pointers, [](const Pointer& p) {
        return p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;
    });
    for (Pointer& p : m_pointers) {
        p.frameStart = p.position;
        p.phase = TouchPhase::Stationary;
        p.begunNow = false;
        p.endedNow = false;
    }
    // Deferred events are pushed to m_pending inside the loop, so the loop must read from a
    // separate list.
    m_processing.swap(m_pending);
    m_pending.clear();
    m_deferredKeys.clear();
    // A pointer shows one phase per frame: what would end a touch that began
    // this frame (or follow its end) waits for the next frame, with
    // everything after it for the same pointer.
    for (const Event& e : m_processing) {
        const std::int64_t key = e.mouse ? std::int64_t{-1} : e.finger;
        const bool blocked =
            std::find(m_deferredKeys.begin(), m_deferredKeys.end(), key) != m_deferredKeys.end();
        Pointer* p = Find(e.mouse, e.finger);
        // For down, up, down reported before one call: that call shows Began, the second Ended,
        // the third Began again.
        const bool defer =
            blocked || (p != nullptr &&
                        (p->endedNow || (p->begunNow && (e.kind == Kind::Up || e.kind == Kind::Cancel))));
        if (defer) {
            m_pending.push_back(e);
            if (!blocked) {
                m_deferredKeys.push_back(key);
            }
            continue;
        }
        if (p == nullptr) {
            if (e.kind != Kind::Down) {
                continue;  // a move without a press (hover) or a stray release
            }
            if (e.mouse && std::any_of(m_pointers.begin(), m_pointers.end(),
                                       [](const Pointer& q) { return !q.mouse; })) {
                continue;  // a finger is down: this mouse is the same contact
            }
            Pointer fresh{};
            fresh.id = e.mouse ? kMouseId : FreeFingerId();
            fresh.mouse = e.mouse;
            fresh.finger = e.finger;
            fresh.position = e.position;
            fresh.frameStart = e.position;
            fresh.phase = TouchPhase::Began;
            fresh.begunNow = true;
            m_pointers.push_back(fresh);
            continue;
        }
        switch (e.kind) {
            // A repeated press of a pointer that is already down counts as a move.
            case Kind::Down:
            case Kind::Move:
                if (e.position != p->position) {
                    p->position = e.position;
                    // Began outlasts moves in its frame; they still change position and delta.
                    if (p->phase != TouchPhase::Began) {
                        p->phase = TouchPhase::Moved;
                    }
                }
                break;
            case Kind::Up:
                p->position = e.position;
                p->phase = TouchPhase::Ended;
                p->endedNow = true;
                break;
            case Kind::Cancel:
                p->phase = TouchPhase::Canceled;
                p->endedNow = true;
                break;
        }
    }
    m_processing.clear();
    m_touches.clear();
    for (const Pointer& p : m_pointers) {
        // The delta spans the whole frame: moving from 0 to 3 and back to 0 gives phase Moved with
        // delta 0.
        m_touches.push_back({p.id, p.phase, p.position, p.position - p.frameStart});
    }
}

const Touch* TouchFeed::FindTouch(int fingerId) const
{
    for (const Touch& t : m_touches) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

bool TouchFeed::anyPointerDown() const
{
    return std::any_of(m_touches.begin(), m_touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

}  // namespace eng
