#pragma once

#include "game/analytics/IOrlentaClient.h"

namespace Services {

class Orlenta;

// The analytics sinks' view of the backend client. Main thread only, like the
// client: the SDK delivers every analytics call there.
class OrlentaAnalyticsClient final : public Analytics::IOrlentaClient {
public:
    // The client must outlive this object.
    explicit OrlentaAnalyticsClient(Orlenta& orlenta) : m_orlenta(orlenta) {}

    bool IsDebugDevice() const override;
    void SendEvent(std::string_view eventName, std::string_view context) override;
    void LevelStart(int level) override;
    void LevelComplete(int level, std::string_view context) override;
    void LevelFail(int level, std::string_view context) override;
    void SoftIncome(int amount, int total, std::string_view place) override;
    void SoftOutcome(int amount, int total, std::string_view place) override;
    void HardIncome(int amount, int total, std::string_view place) override;
    void HardOutcome(int amount, int total, std::string_view place) override;
    // None while the saved settings hold no source.
    std::optional<std::string> Source() const override;
    void SendAttribution(std::string_view source, std::string_view campaign, std::string_view creative,
                         std::string_view trackerToken, std::string_view externalDeviceId,
                         std::string_view adGroup) override;

private:
    Orlenta& m_orlenta;
};

}  // namespace Services
