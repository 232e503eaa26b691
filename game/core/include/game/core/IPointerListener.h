#pragma once

#include <glm/vec2.hpp>

namespace Core::VirtualInput {

// Told of every touch, each frame it lasts. Positions are screen pixels from
// the lower-left corner.
class IPointerListener {
public:
    virtual ~IPointerListener() = default;
    virtual void PointerDown(const glm::vec2& position) = 0;
    virtual void PointerStay(const glm::vec2& position) = 0;
    virtual void PointerUp(const glm::vec2& position) = 0;
};

}  // namespace Core::VirtualInput
