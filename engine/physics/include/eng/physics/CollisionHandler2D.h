#pragma once

namespace eng {

struct Collision2D;

// Implemented by components that want 2D contact events. Events are
// delivered after each physics step (never inside it) to every live
// component of a collider's object and of its body's object that implements
// this interface, so handlers may destroy, spawn, switch off, re-parent and
// teleport anything. Enter and exit come once per pair of colliders however
// many shapes they are made of; stay comes on every step after the enter
// while the pair still touches.
class CollisionHandler2D {
public:
    virtual ~CollisionHandler2D() = default;

    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(const Collision2D&) {}
    virtual void OnTriggerStay2D(const Collision2D&) {}
    virtual void OnTriggerExit2D(const Collision2D&) {}
};

}  // namespace eng
