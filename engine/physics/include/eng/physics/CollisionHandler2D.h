#pragma once

#include <cstdint>

namespace eng {

struct Collision2D;

namespace detail {
class Physics2DImpl;
}

// Implemented by components that want 2D contact events. Events are
// delivered after each physics step (never inside it) to every live
// component of a collider's object and of its body's object that implements
// this interface, so handlers may destroy, spawn, switch off, re-parent and
// teleport anything. Enter and exit come once per pair of colliders however
// many shapes they are made of; stay comes on every step after the enter
// while the pair still touches and a body of the pair is awake (a pair at
// rest raises none until something wakes it). A handler component added while events are
// being delivered hears events from the next step on.
//
// Override only the events the component uses. The empty default bodies tell
// the engine, the first time one runs, that this handler has no use for that
// event: it is not delivered to the handler again, and pairs whose handlers
// all lack a stay are not tracked for stays at all. So an override must not
// call the default body of its own event.
class CollisionHandler2D {
public:
    CollisionHandler2D() { CountStayCandidate(1); }
    CollisionHandler2D(const CollisionHandler2D& other) : m_unused(other.m_unused) { CountStayCandidate(1); }
    CollisionHandler2D& operator=(const CollisionHandler2D& other);
    virtual ~CollisionHandler2D() { CountStayCandidate(-1); }

    virtual void OnCollisionEnter2D(const Collision2D&) { m_unused |= kCollisionEnter; }
    virtual void OnCollisionStay2D(const Collision2D&) { MarkStayUnused(kCollisionStay); }
    virtual void OnCollisionExit2D(const Collision2D&) { m_unused |= kCollisionExit; }
    virtual void OnTriggerEnter2D(const Collision2D&) { m_unused |= kTriggerEnter; }
    virtual void OnTriggerStay2D(const Collision2D&) { MarkStayUnused(kTriggerStay); }
    virtual void OnTriggerExit2D(const Collision2D&) { m_unused |= kTriggerExit; }

private:
    friend class detail::Physics2DImpl;
    static constexpr std::uint8_t kCollisionEnter = 1u << 0;
    static constexpr std::uint8_t kCollisionStay = 1u << 1;
    static constexpr std::uint8_t kCollisionExit = 1u << 2;
    static constexpr std::uint8_t kTriggerEnter = 1u << 3;
    static constexpr std::uint8_t kTriggerStay = 1u << 4;
    static constexpr std::uint8_t kTriggerExit = 1u << 5;
    static constexpr std::uint8_t kAllEvents = 0x3Fu;

    // Live handlers in the process that may still want collision stays
    // (trigger: false) or trigger stays (trigger: true): while there are
    // none, no pair is checked for stays at all.
    static long StayCandidates(bool trigger);
    void CountStayCandidate(int delta) const;
    void MarkStayUnused(std::uint8_t bit);

    // Events whose default body ran: the handler does not override them.
    std::uint8_t m_unused = 0;
};

}  // namespace eng
