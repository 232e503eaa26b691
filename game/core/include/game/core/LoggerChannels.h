#pragma once

#include "game/core/NonMonoController.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core::Logger {

// The channel names and the fixed on/off table the logger module applies at
// start-up. "[Error]" is not in the table, so it is always on.
class LoggerChannels : public BaseControllers::NonMonoController {
public:
    static constexpr std::string_view CHANNEL_INITIALIZATION = "[Initialization]";
    static constexpr std::string_view CHANNEL_EVENTS = "[Events]";
    static constexpr std::string_view CHANNEL_TEST = "[Test]";
    static constexpr std::string_view CHANNEL_PURCHASES = "[Purchases]";
    static constexpr std::string_view CHANNEL_ADS = "[Ads]";
    static constexpr std::string_view CHANNEL_INPUT = "[Input]";
    static constexpr std::string_view CHANNEL_MAP_OBJECTS = "[MapObjects]";
    static constexpr std::string_view CHANNEL_LEVELS = "[Levels]";
    static constexpr std::string_view CHANNEL_MENU = "[Menu]";
    static constexpr std::string_view CHANNEL_ERROR = "[Error]";
    static constexpr std::string_view CHANNEL_SERVISES = "[Services]";

    using Table = std::vector<std::pair<std::string, bool>>;

    LoggerChannels() : NonMonoController("Core.Logger.LoggerChannels") {}

    // Builds the table, in its fixed order.
    void ControllerInit() override;
    // Empty (after a failed debug assertion) before ControllerInit.
    const Table& GetChannelsConfiguration() const;

private:
    Table m_channelsConfiguration;
    bool m_built = false;
};

}  // namespace Core::Logger
