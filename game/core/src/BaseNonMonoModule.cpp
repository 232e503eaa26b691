/*
 * Reports the start and the end of a module on the initialization channel, putting m_moduleId in
 * front of the text both times.
 */
#include "game/core/BaseNonMonoModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

namespace BaseControllers {

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

void BaseNonMonoModule::ModuleInit()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_moduleId + " initialized");
}

void BaseNonMonoModule::ModuleDestroy()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_moduleId + " destroyed");
}

}  // namespace BaseControllers
