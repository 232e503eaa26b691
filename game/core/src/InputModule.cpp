/*
 * Owns the pointer and swipe controllers, feeds both from one touch feed and passes listeners,
 * updates and pauses on to them. Both controllers are created in ModuleInit, so until then
 * updates, removals, pausing and resuming do nothing, while adding a listener logs an error and
 * drops it.
 */
#include "game/core/InputModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/input/TouchFeed.h"

namespace Core::VirtualInput {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

InputModule::InputModule(const eng::TouchFeed* feed)
    : BaseNonMonoModule("Core.VirtualInput.InputModule"),
      m_feed(feed != nullptr ? feed : &eng::TouchFeed::Main())
{
}

InputModule::~InputModule() = default;

void InputModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    // A repeated ModuleInit replaces both controllers, so pointers taken from the earlier ones
    // must not be kept.
    m_virtualPointerController = std::make_unique<VirtualPointerController>(*m_feed);
    m_virtualPointerController->ControllerInit();
    m_swipeController = std::make_unique<SwipeController>(*m_feed);
    m_swipeController->ControllerInit();
}

void InputModule::ModuleUpdate()
{
    if (!Ready()) {
        return;
    }
    m_virtualPointerController->ControllerUpdate();
    m_swipeController->ControllerUpdate();
}

bool InputModule::Ready() const
{
    return m_virtualPointerController != nullptr && m_swipeController != nullptr;
}

void InputModule::AddPointerListener(IPointerListener* listener, std::string_view id)
{
    // The listener is not remembered for later: the caller has to add it again after ModuleInit.
    if (!Ready()) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "Input module is not initialized");
        return;
    }
    m_virtualPointerController->AddPointerEventListener(listener, id);
}

void InputModule::RemovePointerListener(IPointerListener* listener, std::string_view id)
{
    // Silent, unlike adding: before ModuleInit no listener can have been added, so there is
    // nothing to remove.
    if (Ready()) {
        m_virtualPointerController->RemovePointerListener(listener, id);
    }
}

void InputModule::AddSwipeListener(ISwipeListener* listener, std::string_view id)
{
    if (!Ready()) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "Input module is not initialized");
        return;
    }
    m_swipeController->AddSwipeListener(listener, id);
}

void InputModule::RemoveSwipeListener(ISwipeListener* listener, std::string_view id)
{
    if (Ready()) {
        m_swipeController->RemoveSwipeListener(listener, id);
    }
}

void InputModule::PauseInput()
{
    // Both controllers are paused together and resumed together, so taps and swipes do not get out
    // of step.
    if (Ready()) {
        m_virtualPointerController->PauseInputController();
        m_swipeController->PauseInputController();
    }
}

void InputModule::StartInput()
{
    if (Ready()) {
        m_virtualPointerController->ResumeInputController();
        m_swipeController->ResumeInputController();
    }
}

}  // namespace Core::VirtualInput
