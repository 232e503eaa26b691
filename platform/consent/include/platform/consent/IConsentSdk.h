#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Where the player stands: whether the platform needs a consent answer, and
// whether one was given.
enum class ConsentInformationStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// The consent-management SDK as the ads service calls it. Main thread only;
// callbacks arrive later (never inside the call), on the main thread once
// SetDeliverEventsOnMainThread(true) was called.
class IConsentSdk {
public:
    using Completion = std::function<void(const std::optional<ConsentError>& error)>;

    virtual ~IConsentSdk() = default;

    // The name of this consent platform, as the analytics events report it.
    virtual std::string_view PlatformId() const = 0;
    virtual void SetDeliverEventsOnMainThread(bool onMainThread) = 0;
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          Completion onUpdated) = 0;
    // Valid once an update has completed without error; Unknown before.
    virtual ConsentInformationStatus GetConsentStatus() const = 0;
    // Shows the form when the status is Required, then calls onDismissed;
    // otherwise calls it without showing anything.
    virtual void LoadAndShowConsentFormIfRequired(Completion onDismissed) = 0;
    // True only when the player accepted, in this session's form or an
    // earlier one. A declined or dismissed form, or no answer yet, is false.
    virtual bool HasUserConsent() const = 0;
};

// "Unknown", "NotRequired", "Required", "Obtained".
std::string ConsentInformationStatusName(ConsentInformationStatus status);

}  // namespace Platform
