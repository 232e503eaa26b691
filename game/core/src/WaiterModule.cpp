/*
 * Gives static access to delayed callbacks and routines by forwarding them to an EngineWaiter
 * component on the AppController object. ModuleInit must run once that object exists; it records
 * the module as the current instance and adds the component. Without a host, calls that need one
 * log an error and schedule nothing.
 */
#include "game/core/WaiterModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/EngineWaiter.h"
#include "game/core/LoggerChannels.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Core::Waiter {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

WaiterModule::~WaiterModule()
{
    // A newer module may have taken over as the current instance, and destroying an older one must
    // not unhook it.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void WaiterModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    s_instance = this;
    eng::SceneObject* appController = eng::World::Main().Find("AppController");
    ChannelLogger::Assert(appController != nullptr);
    if (appController == nullptr) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR,
                           "WaiterModule: no AppController object to host the waits");
        return;
    }
    m_waiter = &appController->AddComponent<EngineWaiter>();
}

EngineWaiter* WaiterModule::waiter() const
{
    return m_waiter.Get();
}

// Null when no module is current or its waiter is not there, so callers test the result.
EngineWaiter* WaiterModule::Host()
{
    EngineWaiter* host = s_instance != nullptr ? s_instance->m_waiter.Get() : nullptr;
    if (host == nullptr) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "WaiterModule: no wait host; nothing scheduled");
    }
    return host;
}

void WaiterModule::WaitSeconds(std::function<void()> callback, float seconds)
{
    if (!callback) {
        return;
    }
    // Zero or negative delays run the callback at once, inside this call, and need no host.
    if (seconds <= 0.0f) {
        callback();
        return;
    }
    if (EngineWaiter* host = Host()) {
        host->DelayAction(std::move(callback), seconds);
    }
}

eng::RoutineHandle WaiterModule::RunRoutine(eng::Routine routine)
{
    if (EngineWaiter* host = Host()) {
        return host->RunRoutine(std::move(routine));
    }
    // Without a host the routine is dropped and the caller gets a default handle.
    return {};
}

void WaiterModule::StopRoutine(const eng::RoutineHandle& routine)
{
    if (EngineWaiter* host = Host()) {
        host->StopRoutine(routine);
    }
}

void WaiterModule::StopRoutines()
{
    if (EngineWaiter* host = Host()) {
        host->StopRoutines();
    }
}

RoutinesHolder* WaiterModule::GetHostObject()
{
    if (EngineWaiter* host = Host()) {
        return host->GetRoutinesHolder();
    }
    return nullptr;
}

}  // namespace Core::Waiter
