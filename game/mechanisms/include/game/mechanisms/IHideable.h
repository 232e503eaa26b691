#pragma once

#include <functional>

namespace Game::Mechanisms {

// A math gate whose label can be hidden until something uncovers it.
class IHideable {
public:
    virtual ~IHideable() = default;
    virtual bool IsHidden() const = 0;
    virtual std::function<void()>& OnUnhide() = 0;
};

}  // namespace Game::Mechanisms
