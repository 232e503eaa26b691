/*
 * Announces that a layout was shown or hidden, through one signal for the game and one for
 * tracking, after an optional log line.
 */
#include "game/core/LayoutEvents.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include <string>

namespace Events::LayoutEvents {

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

namespace {

constexpr std::string_view kLayoutActivated = "layout_activated";
constexpr std::string_view kLayoutDeactivated = "layout_deactivated";

}  // namespace

eng::Signal<std::string_view, bool>& LayoutEvents::OnSetLayoutActive()
{
    // Created on first use, so listeners can connect during start-up whatever the order of static
    // initialization.
    static eng::Signal<std::string_view, bool> signal;
    return signal;
}

eng::Signal<std::string_view, std::string_view>& LayoutEvents::OnLayoutStateTracked()
{
    static eng::Signal<std::string_view, std::string_view> signal;
    return signal;
}

void LayoutEvents::SendSetLayoutActiveEvent(std::string_view layoutName, bool state)
{
    // Checked first so the line is not built when the channel is off.
    if (ChannelLogger::CanLog(LoggerChannels::CHANNEL_EVENTS)) {
        std::string line = "Set layout active: ";
        line.append(layoutName).append(", active state: ").append(state ? "True" : "False");
        ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, line);
    }
    OnSetLayoutActive().Send(layoutName, state);
    // For "Shop" and true, the first signal carries ("Shop", true) and this one
    // ("layout_activated", "Shop").
    OnLayoutStateTracked().Send(state ? kLayoutActivated : kLayoutDeactivated, layoutName);
}

}  // namespace Events::LayoutEvents
