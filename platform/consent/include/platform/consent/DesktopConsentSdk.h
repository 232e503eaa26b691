#pragma once

#include "platform/consent/IConsentSdk.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace eng {
class MainThreadQueue;
}

namespace Platform {

// The desktop consent platform. The player's answer is remembered in
// "consent.json" in the data folder (owner-only, written atomically): without
// one the status is Required and the form asks; with one it is Obtained. The
// form is whatever the front end installs (a window dialog): only a person's
// answer there is saved. A run without a form (headless) goes on with the
// configured headless answer, which declines unless set, for that run only:
// nothing is saved and the status stays Required, so the form appears at the
// next start in a window. An unreadable file is logged, left as it is, and
// counts as no answer.
class DesktopConsentSdk final : public IConsentSdk {
public:
    static constexpr const char* kFileName = "consent.json";

    // Shows the form and calls answer(accepted) once, on the main thread.
    using FormPresenter = std::function<void(std::function<void(bool accepted)> answer)>;

    struct Options {
        std::filesystem::path dataFolder;
        bool headlessAnswer = false;
    };

    DesktopConsentSdk(Options options, eng::MainThreadQueue& queue);
    ~DesktopConsentSdk() override;
    DesktopConsentSdk(const DesktopConsentSdk&) = delete;
    DesktopConsentSdk& operator=(const DesktopConsentSdk&) = delete;

    void SetFormPresenter(FormPresenter presenter) { m_presenter = std::move(presenter); }

    std::string_view PlatformId() const override { return "LocalConsent"; }
    void SetDeliverEventsOnMainThread(bool) override {}
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion onUpdated) override;
    ConsentInformationStatus GetConsentStatus() const override { return m_status; }
    void LoadAndShowConsentFormIfRequired(Completion onDismissed) override;
    bool HasUserConsent() const override { return m_consent; }

private:
    std::optional<bool> ReadStoredAnswer() const;
    void Remember(bool accepted);

    Options m_options;
    eng::MainThreadQueue& m_queue;
    FormPresenter m_presenter;
    ConsentInformationStatus m_status = ConsentInformationStatus::Unknown;
    bool m_consent = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Platform
