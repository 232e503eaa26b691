/*
 * Plays a scripted consent flow for tests. The calls here are recorded by name, and the results of
 * the update and the form are posted to the main-thread queue, not delivered inside the call.
 * State changes travel with the posted task and run just before the completion, which therefore
 * sees the new status and consent. The update has to run first, because the form step acts on the
 * status it leaves.
 */
#include "platform/consent/FakeConsentSdk.h"

#include "eng/core/MainThreadQueue.h"

namespace Platform {

FakeConsentSdk::FakeConsentSdk(eng::MainThreadQueue& queue, Script script)
    : m_queue(queue), m_script(std::move(script))
{
}

FakeConsentSdk::~FakeConsentSdk()
{
    *m_alive = false;
}

void FakeConsentSdk::SetDeliverEventsOnMainThread(bool onMainThread)
{
    m_calls.emplace_back("SetDeliverEventsOnMainThread");
    m_onMainThread = onMainThread;
}

void FakeConsentSdk::Post(Completion completion, std::optional<ConsentError> error,
                          std::function<void()> before)
{
    // A task still queued when the SDK is destroyed finds the flag false or gone and skips both
    // callbacks, so before never uses a dead this.
    std::weak_ptr<bool> alive = m_alive;
    m_queue.Post(
        [alive, completion = std::move(completion), error = std::move(error), before = std::move(before)] {
            if (auto a = alive.lock(); a && *a) {
                before();
                completion(error);
            }
        });
}

void FakeConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                              Completion onUpdated)
{
    m_calls.emplace_back("RequestConsentInfoUpdate");
    m_taggedUnderAge = parameters.tagForUnderAgeOfConsent;
    // The completion is then dropped and never called, which leaves the caller waiting.
    if (!m_script.answersUpdate) {
        return;
    }
    Post(std::move(onUpdated), m_script.updateError, [this] {
        if (!m_script.updateError) {
            m_status = m_script.status;
            m_consent = m_status == ConsentInformationStatus::Obtained && m_script.userAccepts;
        }
    });
}

void FakeConsentSdk::LoadAndShowConsentFormIfRequired(Completion onDismissed)
{
    m_calls.emplace_back("LoadAndShowConsentFormIfRequired");
    // Decided at the call, so an update still in the queue does not count. Any status but Required
    // completes without an error, even when the script has a formError.
    const bool showsForm = m_status == ConsentInformationStatus::Required;
    Post(std::move(onDismissed), showsForm ? m_script.formError : std::nullopt, [this, showsForm] {
        if (showsForm && !m_script.formError) {
            m_consent = m_script.userAccepts;
            m_status = ConsentInformationStatus::Obtained;
        }
    });
}

}  // namespace Platform
