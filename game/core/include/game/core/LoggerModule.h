#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/EngineLogger.h"
#include "game/core/LoggerChannels.h"

namespace Core::Logger {

// The first core module: sets the engine sink on the channel logger and
// applies the channel table. Lines logged before its ModuleInit go nowhere.
// Lives until the process ends; destroying it unsets its sink.
class LoggerModule : public BaseControllers::BaseNonMonoModule {
public:
    LoggerModule() : BaseNonMonoModule("Core.Logger.LoggerModule") {}
    ~LoggerModule() override;

    void ModuleInit() override;

    const LoggerChannels& channels() const { return m_channels; }

private:
    void SetLoggerChannels();

    EngineLogger m_logger;
    LoggerChannels m_channels;
};

}  // namespace Core::Logger
