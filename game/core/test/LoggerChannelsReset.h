#pragma once

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

// Tests that create the logger module leave its channel table applied; this
// switches every channel back on, as a fresh process finds them.
inline void SwitchLoggerChannelsBackOn()
{
    Core::Logger::LoggerChannels channels;
    channels.ControllerInit();
    for (const auto& entry : channels.GetChannelsConfiguration()) {
        Core::Logger::ChannelLogger::SetChannel(entry.first, true);
    }
}
