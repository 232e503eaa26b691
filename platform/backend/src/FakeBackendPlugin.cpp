/*
 * Records the calls made to it in order, so that a test can read them back, and imitates the frame
 * countdown of the advertising lookup without sending anything.
 */
#include "platform/backend/FakeBackendPlugin.h"

namespace Platform {

void FakeBackendPlugin::Init(std::string_view appToken, std::string_view gameId)
{
    m_calls.push_back({"Init", std::string(appToken), std::string(gameId), {}});
}

void FakeBackendPlugin::SendEvent(const BackendEventArgs& event)
{
    m_calls.push_back({"SendEvent", {}, {}, event});
}

void FakeBackendPlugin::DetermineAdvertisingInfo()
{
    m_calls.push_back({"DetermineAdvertisingInfo", {}, {}, {}});
    m_framesLeft = advertisingLookupFrames;
    // A count of 0 ends the lookup at once; with 2, the flag survives the first Update and is
    // cleared by the second.
    m_checkIdfa = advertisingLookupFrames != 0;
}

void FakeBackendPlugin::Update(double)
{
    if (m_checkIdfa && m_framesLeft > 0 && --m_framesLeft == 0) {
        m_checkIdfa = false;
    }
}

std::vector<BackendEventArgs> FakeBackendPlugin::Events() const
{
    std::vector<BackendEventArgs> events;
    for (const auto& call : m_calls) {
        if (call.name == "SendEvent") {
            events.push_back(call.event);
        }
    }
    return events;
}

}  // namespace Platform
