/*
 * Builds the table that says which log channels are enabled: initialization, events and input are
 * off, the others on. ControllerInit must run before GetChannelsConfiguration, which asserts that
 * the table exists.
 */
#include "game/core/LoggerChannels.h"

#include "game/core/ChannelLogger.h"

namespace Core::Logger {

void LoggerChannels::ControllerInit()
{
    NonMonoController::ControllerInit();
    m_channelsConfiguration = {
        {std::string(CHANNEL_INITIALIZATION), false},
        {std::string(CHANNEL_EVENTS), false},
        {std::string(CHANNEL_TEST), true},
        {std::string(CHANNEL_PURCHASES), true},
        {std::string(CHANNEL_ADS), true},
        {std::string(CHANNEL_INPUT), false},
        {std::string(CHANNEL_MAP_OBJECTS), true},
        {std::string(CHANNEL_LEVELS), true},
        {std::string(CHANNEL_MENU), true},
        {std::string(CHANNEL_SERVISES), true},
    };
    // Set last, so the flag is true only once the table is filled.
    m_built = true;
}

const LoggerChannels::Table& LoggerChannels::GetChannelsConfiguration() const
{
    ChannelLogger::Assert(m_built);
    return m_channelsConfiguration;
}

}  // namespace Core::Logger
