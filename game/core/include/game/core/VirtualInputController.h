#pragma once

#include "game/core/NonMonoController.h"

#include <string>
#include <utility>

namespace eng {
class TouchFeed;
}

namespace Core::VirtualInput {

// A dispatcher of the frame's touches that can be paused. Pausing is a flag,
// not a counter. The feed is not owned and must outlive the controller.
class VirtualInputController : public BaseControllers::NonMonoController {
public:
    VirtualInputController(std::string controllerName, const eng::TouchFeed& feed)
        : NonMonoController(std::move(controllerName)), m_feed(&feed)
    {
    }

    void PauseInputController() { IsActive = false; }
    void ResumeInputController() { IsActive = true; }

    bool IsActive = false;

protected:
    const eng::TouchFeed& feed() const { return *m_feed; }

private:
    const eng::TouchFeed* m_feed;
};

}  // namespace Core::VirtualInput
