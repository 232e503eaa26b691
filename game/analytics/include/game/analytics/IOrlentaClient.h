#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Services::Analytics {

// The maker's backend client, as the analytics sinks call it. The in-house SDK
// implements it over its backend plugin (with its own queue and delivery);
// calls come from any thread that tracks an event.
class IOrlentaClient {
public:
    virtual ~IOrlentaClient() = default;

    // True on devices flagged as debug devices.
    virtual bool IsDebugDevice() const = 0;
    // One backend event; the context text is passed on unchanged.
    virtual void SendEvent(std::string_view eventName, std::string_view context) = 0;
    virtual void LevelStart(int level) = 0;
    virtual void LevelComplete(int level, std::string_view context) = 0;
    virtual void LevelFail(int level, std::string_view context) = 0;
    // "soft_income", "soft_outcome", "hard_income", "hard_outcome" with the
    // context {"amount":A,"total":T,"place":"P"}.
    virtual void SoftIncome(int amount, int total, std::string_view place) = 0;
    virtual void SoftOutcome(int amount, int total, std::string_view place) = 0;
    virtual void HardIncome(int amount, int total, std::string_view place) = 0;
    virtual void HardOutcome(int amount, int total, std::string_view place) = 0;
    // The attribution source from the client's saved settings; none when
    // none was ever stored.
    virtual std::optional<std::string> Source() const = 0;
    // Stores where the install came from; sends no event.
    virtual void SendAttribution(std::string_view source, std::string_view campaign,
                                 std::string_view creative, std::string_view trackerToken,
                                 std::string_view externalDeviceId, std::string_view adGroup) = 0;
};

}  // namespace Services::Analytics
