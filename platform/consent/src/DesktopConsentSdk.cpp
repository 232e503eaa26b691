/*
 * Keeps the player's consent answer in memory and in a small JSON file, and reports back through
 * callbacks. RequestConsentInfoUpdate posts a task that reads the file and sets status and
 * consent. It has to finish first, because LoadAndShowConsentFormIfRequired asks only when the
 * status is Required. Each callback checks a shared alive flag and does nothing once the object is
 * gone.
 */
#include "platform/consent/DesktopConsentSdk.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {
constexpr const char* kChannel = "consent";
}

DesktopConsentSdk::DesktopConsentSdk(Options options, eng::MainThreadQueue& queue)
    : m_options(std::move(options)), m_queue(queue)
{
}

// Clears the flag that pending callbacks test, so they return before they touch this object.
DesktopConsentSdk::~DesktopConsentSdk()
{
    *m_alive = false;
}

std::optional<bool> DesktopConsentSdk::ReadStoredAnswer() const
{
    const auto path = m_options.dataFolder / kFileName;
    const std::optional<std::string> text = eng::ReadFile(path);
    if (!text) {
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so ends at the warning.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_object()) {
        auto it = document.find("consent");
        // Only a JSON boolean counts; 1 or "true" in its place is treated as no answer.
        if (it != document.end() && it->is_boolean()) {
            return it->get<bool>();
        }
    }
    eng::LogWarning(kChannel, eng::Str("Unreadable consent answer in ", path.string(), ": asking again"));
    return std::nullopt;
}

void DesktopConsentSdk::Remember(bool accepted)
{
    // Memory is set before the file is written, so the answer holds for this session even if the
    // write fails.
    m_consent = accepted;
    m_status = ConsentInformationStatus::Obtained;
    const nlohmann::json document = {{"consent", accepted}};
    if (!eng::WriteFileAtomically(m_options.dataFolder / kFileName, document.dump())) {
        eng::LogWarning(kChannel, "The consent answer could not be saved; it holds for this session");
    }
}

void DesktopConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters&, Completion onUpdated)
{
    std::weak_ptr<bool> alive = m_alive;
    m_queue.Post([this, alive, onUpdated = std::move(onUpdated)] {
        if (auto a = alive.lock(); !a || !*a) {
            return;
        }
        // Read when the task runs, not when the update is requested. The result replaces what was
        // in memory, including a headless answer from earlier in the run.
        const std::optional<bool> stored = ReadStoredAnswer();
        m_status = stored ? ConsentInformationStatus::Obtained : ConsentInformationStatus::Required;
        m_consent = stored.value_or(false);
        onUpdated(std::nullopt);
    });
}

void DesktopConsentSdk::LoadAndShowConsentFormIfRequired(Completion onDismissed)
{
    std::weak_ptr<bool> alive = m_alive;
    // Tested at the call, not in the posted task, so a call made while the status is still Unknown
    // also completes without a form.
    if (m_status != ConsentInformationStatus::Required) {
        m_queue.Post([alive, onDismissed = std::move(onDismissed)] {
            if (auto a = alive.lock(); a && *a) {
                onDismissed(std::nullopt);
            }
        });
        return;
    }
    if (!m_presenter) {
        // No person to ask: the run goes on with the configured answer, which
        // is never saved, so the form still appears at the next start in a window.
        m_queue.Post([this, alive, onDismissed = std::move(onDismissed)] {
            if (auto a = alive.lock(); !a || !*a) {
                return;
            }
            // The status stays Required, so another call in this run takes the same path.
            m_consent = m_options.headlessAnswer;
            eng::LogInfo(kChannel, eng::Str("No one can answer the consent form in a headless run: ",
                                            m_consent ? "consent" : "no consent",
                                            " for this run only; nothing is saved"));
            onDismissed(std::nullopt);
        });
        return;
    }
    m_presenter([this, alive, onDismissed = std::move(onDismissed)](bool accepted) {
        if (auto a = alive.lock(); !a || !*a) {
            return;
        }
        // Comes before onDismissed, so that the callback already sees the new status and answer.
        Remember(accepted);
        onDismissed(std::nullopt);
    });
}

}  // namespace Platform
