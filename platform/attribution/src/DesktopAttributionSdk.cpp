/*
 * Writes attribution calls as JSON lines to an outbox and can play back one scripted attribution
 * after a delay. LoadOptions turns a JSON file into Options. The first Start fixes the id and the
 * callback and, given a script, launches a thread that waits, stores the record and then calls the
 * callback. State shared with that thread is guarded by m_mutex, while outbox appends and the
 * callback run outside it. The destructor ends the wait early and joins the thread.
 */
#include "platform/attribution/DesktopAttributionSdk.h"

#include "platform/analytics/InstallId.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

namespace Platform {
namespace {

constexpr std::string_view kChannel = "attribution";

using Platform::Durability;

// The caller must pass a JSON object. A missing member and one of another type, such as a number,
// both read as an empty string.
std::string TextMember(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

DesktopAttributionSdk::DesktopAttributionSdk(JsonLinesOutbox& outbox, Options options)
    : m_outbox(outbox), m_options(std::move(options))
{
}

// Joins the delivery thread, so it must not run inside the attribution callback: a thread cannot
// join itself. A callback already running is waited for.
DesktopAttributionSdk::~DesktopAttributionSdk()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    if (m_deliverer.joinable()) {
        m_deliverer.join();
    }
}

DesktopAttributionSdk::Options DesktopAttributionSdk::LoadOptions(const std::filesystem::path& file)
{
    Options options;
    std::error_code error;
    // A missing file is a normal case: it gives the default options without a warning.
    if (!std::filesystem::exists(file, error)) {
        return options;
    }
    const std::optional<std::string> text = eng::ReadFile(file);
    // With exceptions turned off, bad syntax yields a discarded value and an unreadable file
    // yields null. Neither is an object, so both end in the warning below, as a JSON array does.
    const nlohmann::json script = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!script.is_object()) {
        eng::LogWarning(kChannel, eng::Str("The attribution script ", file,
                                           " is not a JSON object; the install stays organic"));
        return options;
    }
    AttributionRecord record;
    record.network = TextMember(script, "network");
    record.campaign = TextMember(script, "campaign");
    record.adgroup = TextMember(script, "adgroup");
    record.creative = TextMember(script, "creative");
    record.trackerToken = TextMember(script, "trackerToken");
    record.trackerName = TextMember(script, "trackerName");
    record.clickLabel = TextMember(script, "clickLabel");
    record.costCurrency = TextMember(script, "costCurrency");
    if (const auto cost = script.find("costAmount"); cost != script.end() && cost->is_number()) {
        record.costAmount = cost->get<double>();
    }
    // Only a bad delay is ignored; the rest of the script still counts. 5 gives 5 ms and 3600000
    // is accepted, while -1, 2.5, "5" and 3600001 log the warning and leave the default delay.
    if (const auto delay = script.find("delayMs"); delay != script.end()) {
        if (delay->is_number_unsigned() && delay->get<std::uint64_t>() <= 3'600'000) {
            options.delay = std::chrono::milliseconds(delay->get<std::int64_t>());
        } else {
            eng::LogWarning(
                kChannel,
                "The attribution script's delayMs is not a whole number of at most an hour; 0 is used");
        }
    }
    // Set for any JSON object, so even {} scripts an attribution, one with empty text fields.
    options.scriptedAttribution = record;
    return options;
}

void DesktopAttributionSdk::AddSessionCallbackParameter(std::string_view key, std::string_view value)
{
    {
        std::lock_guard lock(m_mutex);
        // A repeated key overwrites its value here, while the outbox gets a line for each call.
        m_parameters.insert_or_assign(std::string(key), std::string(value));
    }
    m_outbox.Append(kFile,
                    {{"sink", "attribution"},
                     {"kind", "session_param"},
                     {"key", std::string(key)},
                     {"value", std::string(value)}},
                    Durability::Buffered);
}

void DesktopAttributionSdk::Start(const AttributionConfig& config)
{
    bool firstStart = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            // The id is kept in the outbox's folder, so a later instance on the same folder reads
            // the same one. If it can be neither read nor made, the id is empty.
            std::optional<std::string> adid = InstallId::ReadOrMake(m_outbox.Folder() / "attribution_id");
            m_adid = adid.value_or(std::string());
            m_callback = config.onAttributionChanged;
            m_started = true;
            firstStart = true;
        }
    }
    const char* environment =
        config.environment == AttributionEnvironment::Production ? "production" : "sandbox";
    // Repeated starts are logged too, with "first" false. The app token is a secret, so only its
    // presence is written.
    m_outbox.Append(kFile,
                    {{"sink", "attribution"},
                     {"kind", "start"},
                     {"environment", environment},
                     {"first", firstStart},
                     {"has_app_token", !config.appToken.empty()}},
                    Durability::Buffered);
    // Repeated starts end here, so m_deliverer is assigned at most once; assigning over a joinable
    // std::thread would terminate the program.
    if (!firstStart || !m_options.scriptedAttribution) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_deliverer = std::thread([this] {
        std::function<void(const AttributionRecord&)> callback;
        AttributionRecord record = *m_options.scriptedAttribution;
        {
            std::unique_lock wait(m_mutex);
            // Returns true once m_stopping is set, even if that happened before the wait began,
            // and false when the delay runs out. The lock is released while waiting.
            if (m_stopWake.wait_for(wait, m_options.delay, [this] { return m_stopping; })) {
                return;
            }
            // Stored before the callback is called, so GetAttribution already returns the record
            // inside it.
            m_attribution = record;
            callback = m_callback;
        }
        // The lock is released by now, so the callback may call methods that take m_mutex.
        if (callback) {
            callback(record);
        }
    });
}

bool DesktopAttributionSdk::IsEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

std::string DesktopAttributionSdk::GetAdid() const
{
    std::lock_guard lock(m_mutex);
    return m_adid;
}

std::optional<AttributionRecord> DesktopAttributionSdk::GetAttribution() const
{
    std::lock_guard lock(m_mutex);
    return m_attribution;
}

void DesktopAttributionSdk::TrackEvent(std::string_view eventToken, std::optional<double> revenue,
                                       std::string_view currency, KeptCallback onKept)
{
    nlohmann::ordered_json record = {
        {"sink", "attribution"}, {"kind", "event"}, {"token", std::string(eventToken)}};
    // Without revenue the currency is left out as well, whatever was passed.
    if (revenue) {
        record["revenue"] = *revenue;
        record["currency"] = std::string(currency);
    }
    JsonLinesOutbox::DurableCallback onDurable;
    // An empty onKept stays an empty callback: wrapped in the lambda it would throw
    // std::bad_function_call when called.
    if (onKept) {
        onDurable = [onKept = std::move(onKept)](std::uint64_t) { onKept(); };
    }
    m_outbox.Append(kFile, std::move(record), Durability::Synced, std::move(onDurable));
}

}  // namespace Platform
