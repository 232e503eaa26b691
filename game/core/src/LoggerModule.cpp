/*
 * Installs the module's own logger globally and copies the channel switches into ChannelLogger.
 */
#include "game/core/LoggerModule.h"

#include "game/core/ChannelLogger.h"

namespace Core::Logger {

LoggerModule::~LoggerModule()
{
    // Clears the global pointer only if it still points at this logger, so a logger installed
    // later is kept.
    if (ChannelLogger::GetLogger() == &m_logger) {
        ChannelLogger::SetLogger(nullptr);
    }
}

void LoggerModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    m_channels.ControllerInit();
    ChannelLogger::SetLogger(&m_logger);
    SetLoggerChannels();
}

void LoggerModule::SetLoggerChannels()
{
    for (const auto& [channel, enabled] : m_channels.GetChannelsConfiguration()) {
        ChannelLogger::SetChannel(channel, enabled);
    }
}

}  // namespace Core::Logger
