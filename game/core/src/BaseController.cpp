/*
 * Writes one line to the initialization channel when a controller starts and one when it ends,
 * each beginning with the controller's name.
 */
#include "game/core/BaseController.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

namespace BaseControllers {

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

void BaseController::ControllerInit()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_controllerName + " initialized");
}

void BaseController::ControllerDestroy()
{
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, m_controllerName + " destroyed");
}

}  // namespace BaseControllers
