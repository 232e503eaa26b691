#pragma once

#include "game/analytics/ILumenoServices.h"

#include <string>

namespace Services {

class IUAService;

// What the analytics pipeline reads of the SDK, over the Lumeno statics.
// IsInitialized, Log, CampaignTypeName and AttributionAppToken may be called
// from any thread; RealtimeSinceStartup and MediationCountryCode read values
// the frame loop writes and are for the main thread.
class LumenoAnalyticsServices final : public Analytics::ILumenoServices {
public:
    // The token is a secret: kept in memory only, never logged.
    explicit LumenoAnalyticsServices(std::string attributionAppToken)
        : m_attributionAppToken(std::move(attributionAppToken))
    {
    }

    bool IsInitialized() const override;
    void Log(std::string_view message) override;
    std::string CampaignTypeName() const override;
    double RealtimeSinceStartup() const override;
    std::string AttributionAppToken() const override { return m_attributionAppToken; }
    std::string MediationCountryCode() const override;

private:
    const std::string m_attributionAppToken;
};

}  // namespace Services
