#pragma once

#include "platform/backend/IBackendPlugin.h"

#include <string>
#include <vector>

namespace Platform {

// A backend plugin for tests: records every call in order and answers the
// advertising-id lookup as scripted.
class FakeBackendPlugin : public IBackendPlugin {
public:
    struct Call {
        // "Init", "SendEvent" or "DetermineAdvertisingInfo".
        std::string name;
        std::string appToken;
        std::string gameId;
        BackendEventArgs event;
    };

    // Frames from DetermineAdvertisingInfo until CheckIdfa reads false; a
    // negative value never clears it (a stuck lookup).
    int advertisingLookupFrames = 1;
    // The id Idfa() answers once the lookup ended.
    std::string idfa;

    void Init(std::string_view appToken, std::string_view gameId) override;
    void SendEvent(const BackendEventArgs& event) override;
    void DetermineAdvertisingInfo() override;
    bool CheckIdfa() const override { return m_checkIdfa; }
    std::string Idfa() const override { return m_checkIdfa ? std::string() : idfa; }
    void Update(double realtimeSeconds) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The events sent so far, in order.
    std::vector<BackendEventArgs> Events() const;
    void ClearCalls() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
    bool m_checkIdfa = false;
    int m_framesLeft = 0;
};

}  // namespace Platform
