/*
 * Writes one line to the initialization channel when a module starts and one when it ends, each
 * beginning with the module's id.
 */
#include "game/core/BaseModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

namespace BaseControllers {

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

void BaseModule::ModuleInit()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_moduleId + " initialized");
}

void BaseModule::ModuleDestroy()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_moduleId + " destroyed");
}

}  // namespace BaseControllers
