#pragma once

#include <glm/vec2.hpp>

namespace Core::VirtualInput {

// Told of every touch as a swipe: where it began and how far it has moved
// from there (current minus start), in screen pixels. No threshold is
// applied; the listener judges the displacement itself.
class ISwipeListener {
public:
    virtual ~ISwipeListener() = default;
    virtual void PointerDown(const glm::vec2& initialPosition) = 0;
    virtual void PointerStay(const glm::vec2& initialPosition, const glm::vec2& swipeDirection) = 0;
    virtual void PointerUp(const glm::vec2& initialPosition, const glm::vec2& swipeDirection) = 0;
};

}  // namespace Core::VirtualInput
