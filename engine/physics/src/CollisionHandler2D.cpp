/*
 * Keeps two process-wide counts of live handlers that may still want collision or trigger stay
 * events, so that the physics step can skip stays altogether when a count is zero. A handler is in
 * a count while the matching bit of m_unused is clear.
 */
#include "eng/physics/CollisionHandler2D.h"

#include <atomic>

namespace eng {

namespace {

// Atomic so that a handler made off the main thread is still counted; the
// physics step only reads them.
std::atomic<long> g_collisionStayCandidates{0};
std::atomic<long> g_triggerStayCandidates{0};

}  // namespace

CollisionHandler2D& CollisionHandler2D::operator=(const CollisionHandler2D& other)
{
    if (this != &other) {
        // Leaves the counts under the old bits and joins them again under the copied ones.
        CountStayCandidate(-1);
        m_unused = other.m_unused;
        CountStayCandidate(1);
    }
    return *this;
}

long CollisionHandler2D::StayCandidates(bool trigger)
{
    return (trigger ? g_triggerStayCandidates : g_collisionStayCandidates).load(std::memory_order_relaxed);
}

void CollisionHandler2D::CountStayCandidate(int delta) const
{
    if ((m_unused & kCollisionStay) == 0) {
        g_collisionStayCandidates.fetch_add(delta, std::memory_order_relaxed);
    }
    if ((m_unused & kTriggerStay) == 0) {
        g_triggerStayCandidates.fetch_add(delta, std::memory_order_relaxed);
    }
}

void CollisionHandler2D::MarkStayUnused(std::uint8_t bit)
{
    // A handler leaves its count once; repeated marks change nothing.
    if ((m_unused & bit) != 0) {
        return;
    }
    m_unused |= bit;
    (bit == kTriggerStay ? g_triggerStayCandidates : g_collisionStayCandidates)
        .fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace eng
