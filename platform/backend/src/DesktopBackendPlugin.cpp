/*
 * Stores each backend event in a local queue as finished JSON and posts the queue in batches when
 * the backend address is allowed. The constructor opens the queue and decides once whether
 * uploading is on. SendEvent only stores; Update, meant to run every frame, starts a post when
 * none is out and the retry time has come. The answer reaches OnPosted, which removes the batch on
 * success, or keeps it and sets a later attempt time. Retry times are measured in the time passed
 * to Update, so nothing is sent or retried unless Update keeps being called.
 */
#include "platform/backend/DesktopBackendPlugin.h"

#include "platform/backend/ServiceUrlPolicy.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/net/WebClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Platform {
namespace {

constexpr const char* kChannel = "backend";

}  // namespace

DesktopBackendPlugin::DesktopBackendPlugin(Options options, eng::WebClient& web)
    : m_options(std::move(options)), m_web(web), m_idGenerator(std::random_device{}())
{
    // A batch size of 0 would ask Peek for no entries, and PostBatch would have nothing to post on
    // any frame.
    m_options.batchSize = std::max<std::size_t>(1, m_options.batchSize);
    m_queue.Open(m_options.queueFile, m_options.capacity);
    if (m_options.backendUrl.empty()) {
        eng::LogInfo(kChannel, "No backend event address set; events are kept in the local queue");
    } else if (!ServiceUrlPolicy::IsAllowed(m_options.backendUrl, m_options.allowLoopbackHttp)) {
        eng::LogError(
            kChannel,
            "The backend event address must be an https address; events are kept in the local queue");
    } else {
        m_uploadEnabled = true;
    }
}

DesktopBackendPlugin::~DesktopBackendPlugin() = default;

// Has to come before the first SendEvent, which writes the game id into the stored payload. The
// token is read only when a batch is posted, so it is not stored with the events.
void DesktopBackendPlugin::Init(std::string_view appToken, std::string_view gameId)
{
    m_appToken = appToken;
    m_gameId = gameId;
}

std::string DesktopBackendPlugin::NewEventId()
{
    // A random (version 4) UUID.
    const std::uint64_t high = (m_idGenerator() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // The top two bits become 10, the UUID variant, so the fourth group starts with 8, 9, a or b.
    // In the line above, bits 12 to 15 become 4, the version.
    const std::uint64_t low = (m_idGenerator() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

void DesktopBackendPlugin::SendEvent(const BackendEventArgs& event)
{
    // The id is both the queue's key and part of the stored payload, so a batch posted again after
    // a failure carries the same event_id values.
    const std::string id = NewEventId();
    const nlohmann::json payload = {
        {"event_id", id},
        {"time", eng::FormatUtcTimestamp(eng::Clock::Current().UtcNow())},
        {"game_id", m_gameId},
        {"event_name", event.eventName},
        {"level", event.level},
        {"stage", event.stage},
        {"context", event.context},
        {"app_version", event.appVersion},
        {"device_model", event.deviceModel},
        {"device_id", event.deviceId},
        {"advertising_id", event.advertisingId},
        {"os", event.os},
        {"fps", event.fps},
        {"source", event.source},
        {"campaign", event.campaign},
    };
    // Invalid UTF-8 in a text becomes U+FFFD rather than failing the event.
    m_queue.Push(id, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopBackendPlugin::DetermineAdvertisingInfo()
{
    m_checkIdfa = m_options.advertisingLookupFrames > 0;
    m_advertisingFramesLeft = m_options.advertisingLookupFrames;
}

double DesktopBackendPlugin::RetryDelaySeconds() const
{
    return std::max(0.0, m_nextAttempt - m_now);
}

void DesktopBackendPlugin::Update(double realtimeSeconds)
{
    m_now = realtimeSeconds;
    // Counts down before the upload checks, so the lookup ends on time even when uploading is off
    // or a post is out.
    if (m_advertisingFramesLeft > 0 && --m_advertisingFramesLeft == 0) {
        m_checkIdfa = false;
    }
    if (!m_uploadEnabled || m_inFlight || m_queue.Count() == 0 || m_now < m_nextAttempt) {
        return;
    }
    PostBatch();
}

void DesktopBackendPlugin::PostBatch()
{
    const std::vector<BackendEventQueue::Entry> batch = m_queue.Peek(m_options.batchSize);
    if (batch.empty()) {
        return;
    }
    std::vector<std::int64_t> sequences;
    sequences.reserve(batch.size());
    std::string body = "{\"events\":[";
    for (const auto& entry : batch) {
        // An empty sequence list marks the first entry, so the id must be added after this check.
        if (!sequences.empty()) {
            body += ',';
        }
        body += entry.payload;
        sequences.push_back(entry.sequence);
    }
    body += "]}";

    eng::WebRequest request;
    request.method = "POST";
    request.url = m_options.backendUrl;
    request.body = std::move(body);
    request.contentType = "application/json";
    request.timeout = m_options.requestTimeout;
    request.maxBodyBytes = 64u * 1024u;
    if (!m_appToken.empty()) {
        request.headers.emplace_back("Authorization", "Bearer " + m_appToken);
    }
    // Set before Send, so that it cannot overwrite the reset in OnPosted, however soon the answer
    // comes.
    m_inFlight = true;
    std::weak_ptr<Liveness> alive = m_alive;
    m_web.Send(std::move(request),
               [this, alive, sequences = std::move(sequences)](const eng::WebResponse& response) {
                   // The answer may arrive after the plugin is destroyed; its members must not be
                   // touched then.
                   if (alive.expired()) {
                       return;
                   }
                   OnPosted(sequences, response.code, response.error);
               });
}

void DesktopBackendPlugin::OnPosted(std::vector<std::int64_t> sequences, long code, const std::string& error)
{
    m_inFlight = false;
    if (error.empty() && code >= 200 && code < 300) {
        m_queue.Remove(sequences);
        m_failures = 0;
        m_nextAttempt = m_now;
        return;
    }
    ++m_failures;
    // The delay doubles with each failure in a row: with a first delay of 1 s, the third failure
    // waits 1 * 2^2 = 4 s. The exponent stops at 30, and maxRetrySeconds caps the result.
    const double delay = std::min(m_options.maxRetrySeconds,
                                  m_options.firstRetrySeconds * std::pow(2.0, std::min(m_failures - 1, 30)));
    m_nextAttempt = m_now + delay;
    eng::LogWarning(kChannel,
                    eng::Str("Backend event upload failed (", error.empty() ? eng::Str("HTTP ", code) : error,
                             "); retrying in ", delay, " s with ", m_queue.Count(), " events waiting"));
}

}  // namespace Platform
