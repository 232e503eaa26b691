#pragma once

#include "platform/backend/BackendEventArgs.h"

#include <string>
#include <string_view>

namespace Platform {

// The call surface of the maker's backend plugin. Main thread only.
class IBackendPlugin {
public:
    virtual ~IBackendPlugin() = default;

    // Called when the backend client becomes ready and again after each long
    // absence. The token is a secret: implementations never log or store it.
    virtual void Init(std::string_view appToken, std::string_view gameId) = 0;
    virtual void SendEvent(const BackendEventArgs& event) = 0;

    // Starts looking up the advertising id: CheckIdfa() reads true until the
    // lookup ended, then Idfa() holds the id (empty when there is none).
    virtual void DetermineAdvertisingInfo() = 0;
    virtual bool CheckIdfa() const = 0;
    virtual std::string Idfa() const = 0;

    // Once per frame; realtimeSeconds is eng::Time::realtimeSinceStartup.
    virtual void Update(double realtimeSeconds) = 0;
};

}  // namespace Platform
