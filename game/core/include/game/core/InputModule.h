#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/SwipeController.h"
#include "game/core/VirtualPointerController.h"

#include <memory>
#include <string_view>

namespace eng {
class TouchFeed;
}

namespace Core::VirtualInput {

// Polls the frame's touches once per registry update and hands them to the
// pointer listeners, then to the swipe listeners. Reached through
// Modules::InputModule(); lives for the whole process, so its listener lists
// outlive scenes. Calls before ModuleInit are logged on "[Error]" and dropped.
// Main thread only.
class InputModule : public BaseControllers::BaseNonMonoModule {
public:
    // feed: the touches to poll (TouchFeed::Main() when null); not owned, it
    // must outlive the module.
    explicit InputModule(const eng::TouchFeed* feed = nullptr);
    ~InputModule() override;

    void ModuleInit() override;
    void ModuleUpdate() override;

    void AddPointerListener(IPointerListener* listener, std::string_view id);
    void RemovePointerListener(IPointerListener* listener, std::string_view id);
    void AddSwipeListener(ISwipeListener* listener, std::string_view id);
    void RemoveSwipeListener(ISwipeListener* listener, std::string_view id);

    // Pauses both controllers; one StartInput resumes them after any number
    // of pauses.
    void PauseInput();
    void StartInput();

    // Null before ModuleInit.
    VirtualPointerController* virtualPointerController() const { return m_virtualPointerController.get(); }
    SwipeController* swipeController() const { return m_swipeController.get(); }

private:
    bool Ready() const;

    const eng::TouchFeed* m_feed;
    std::unique_ptr<VirtualPointerController> m_virtualPointerController;
    std::unique_ptr<SwipeController> m_swipeController;
};

}  // namespace Core::VirtualInput
