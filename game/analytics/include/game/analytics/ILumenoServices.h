#pragma once

#include <string>
#include <string_view>

namespace Services::Analytics {

// What the analytics pipeline needs of the in-house SDK's main object. The
// SDK implements it; every call may come from any thread.
class ILumenoServices {
public:
    virtual ~ILumenoServices() = default;

    // True once the SDK's start-up has published its instance.
    virtual bool IsInitialized() const = 0;
    // An information line to the engine log and the crash reporter's log.
    virtual void Log(std::string_view message) = 0;
    // The name of the user-acquisition campaign type of the current attribution.
    virtual std::string CampaignTypeName() const = 0;
    // Real seconds since the application started.
    virtual double RealtimeSinceStartup() const = 0;
    // The attribution app token, from the build's local settings (a secret:
    // never logged).
    virtual std::string AttributionAppToken() const = 0;
    // The ad-mediation SDK configuration's country code ("" when unknown).
    virtual std::string MediationCountryCode() const = 0;
};

}  // namespace Services::Analytics
