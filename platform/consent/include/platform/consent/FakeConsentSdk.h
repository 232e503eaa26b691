#pragma once

#include "platform/consent/IConsentSdk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class MainThreadQueue;
}

namespace Platform {

// A consent SDK for tests: answers from a script, through the main-thread
// queue, and records the calls it got.
class FakeConsentSdk final : public IConsentSdk {
public:
    struct Script {
        std::optional<ConsentError> updateError;
        ConsentInformationStatus status = ConsentInformationStatus::Required;
        std::optional<ConsentError> formError;
        // The player's answer in the form (or the one stored with Obtained).
        bool userAccepts = true;
        // False: the update never answers (a stuck SDK).
        bool answersUpdate = true;
    };

    FakeConsentSdk(eng::MainThreadQueue& queue, Script script);
    ~FakeConsentSdk() override;
    FakeConsentSdk(const FakeConsentSdk&) = delete;
    FakeConsentSdk& operator=(const FakeConsentSdk&) = delete;

    // "SetDeliverEventsOnMainThread", "RequestConsentInfoUpdate", "LoadAndShowConsentFormIfRequired".
    const std::vector<std::string>& Calls() const { return m_calls; }
    bool DeliversOnMainThread() const { return m_onMainThread; }
    bool LastRequestTaggedUnderAge() const { return m_taggedUnderAge; }

    std::string_view PlatformId() const override { return "FakeConsent"; }
    void SetDeliverEventsOnMainThread(bool onMainThread) override;
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion onUpdated) override;
    ConsentInformationStatus GetConsentStatus() const override { return m_status; }
    void LoadAndShowConsentFormIfRequired(Completion onDismissed) override;
    bool HasUserConsent() const override { return m_consent; }

private:
    void Post(Completion completion, std::optional<ConsentError> error, std::function<void()> before);

    eng::MainThreadQueue& m_queue;
    Script m_script;
    ConsentInformationStatus m_status = ConsentInformationStatus::Unknown;
    bool m_consent = false;
    bool m_onMainThread = false;
    bool m_taggedUnderAge = false;
    std::vector<std::string> m_calls;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Platform
