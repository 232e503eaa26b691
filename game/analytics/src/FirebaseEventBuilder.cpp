/*
 * Collects the name and parameters of one Firebase event through chained calls and hands them to
 * the shared event queue. Handle creates the builder and lets an optional extender add parameters
 * first; the With and Ad methods then append fixed groups, and the AddParameter overloads bring
 * values down to text, integer or double. Text is cut to the Firebase limit on the way in.
 * LogEvent ends the chain by moving name and parameters out, so a builder serves for one event.
 */
#include "game/analytics/FirebaseEventBuilder.h"

#include "game/analytics/AdTypeExtensions.h"
#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

#include <stdexcept>

namespace Services::Analytics {
namespace {

using Game::Analytics::AnalyticsConstants;

bool IsContinuation(unsigned char byte)
{
    // UTF-8 continuation bytes have the bit form 10xxxxxx, which is the range 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// Bytes of the whole UTF-8 character at the start of the text, or 0 when the
// first byte does not start one.
std::size_t CharacterBytes(std::string_view text)
{
    // The text must not be empty; the loop in Truncate ensures this.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // Leads 0xC0 and 0xC1 fall through to 0 because they could just encode ASCII in two bytes,
    // which UTF-8 forbids.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A character whose tail is missing at the end of the text counts as malformed, and this also
    // keeps the loop below inside the text.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            return 0;
        }
    }
    // One-byte characters returned earlier, so a second byte exists. These leads allow a narrower
    // second byte: 0xE0 and 0xF0 would otherwise admit overlong forms, 0xED surrogates, and 0xF4
    // values above U+10FFFF. For example ED A0 80 would be U+D800 and gives 0.
    const auto second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

}  // namespace

FirebaseEventBuilder::FirebaseEventBuilder(std::string eventName) : m_eventName(std::move(eventName)) {}

FirebaseEventBuilder FirebaseEventBuilder::Handle(std::string eventName,
                                                  const IAnalyticsEvent::IExtender* extender)
{
    FirebaseEventBuilder builder(std::move(eventName));
    // A null extender is allowed and adds nothing.
    if (extender != nullptr) {
        extender->Extend(builder);
    }
    return builder;
}

FirebaseEventBuilder& FirebaseEventBuilder::WithContext(const GameContext& context)
{
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    Platform::IAttributionSdk& attribution = platform.Attribution();
    // With attribution disabled, adjust_id is still sent, as empty text, so the event keeps the
    // same parameters either way.
    const std::string adjustId = attribution.IsEnabled() ? attribution.GetAdid() : std::string();
    return AddParameter(AnalyticsConstants::PARAM_INITIAL_CONFIG_VERSION, context.InitialConfigVersion)
        .AddParameter(AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, context.CurrentConfigVersion)
        .AddParameter("adjust_id", adjustId)
        .AddParameter("ua_campaign_type", platform.Lumeno().CampaignTypeName())
        .AddParameter("session_event_id", context.SessionEventId)
        .AddParameter("session_id", context.SessionId);
}

FirebaseEventBuilder& FirebaseEventBuilder::WithMainLevel(const GameContext& context)
{
    return AddParameter("main_level_num", context.CurrentLevel);
}

FirebaseEventBuilder& FirebaseEventBuilder::TimeSinceStart()
{
    return AddParameter("time_since_start", AnalyticsPlatform::Current().Lumeno().RealtimeSinceStartup());
}

// The game type is added in both cases, while the level number is left out when there is no level.
FirebaseEventBuilder& FirebaseEventBuilder::OnLevel(std::optional<int> level)
{
    AddParameter("game_type", "main");
    if (level) {
        AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, *level);
    }
    return *this;
}

FirebaseEventBuilder& FirebaseEventBuilder::WithProgress(const std::optional<Models::LevelProgress>& progress)
{
    // Duration and move count appear together or not at all.
    if (progress) {
        AddParameter("duration_sec", progress->durationSec).AddParameter("move_count", progress->moveCount);
    }
    return *this;
}

FirebaseEventBuilder& FirebaseEventBuilder::ADPlatform()
{
    return AddParameter("ad_platform", kAdPlatform);
}

FirebaseEventBuilder& FirebaseEventBuilder::AdType(Models::AdType type)
{
    return AddParameter("ad_type", Models::AdTypeExtensions::AsStatValue(type));
}

FirebaseEventBuilder& FirebaseEventBuilder::AdPlacement(std::string_view placementId)
{
    return AddParameter("placement_id", placementId);
}

FirebaseEventBuilder& FirebaseEventBuilder::WithDuration(float duration)
{
    return AddParameter("duration", duration);
}

FirebaseEventBuilder& FirebaseEventBuilder::AdInfo(const Models::MediationAdInfo& info)
{
    // The waterfall is dereferenced below. Checking it first also means that a throw leaves the
    // builder's parameters as they were.
    if (!info.waterfall) {
        throw std::runtime_error("The ad record has no waterfall");
    }
    // The network name is sent twice, as ad_source and as network_name, so a change to its source
    // affects both.
    return AddParameter("ad_source", info.networkName)
        .AddParameter("ad_unit_name", info.adUnitId)
        .AddParameter("ad_format", info.creativeId)
        .AddParameter("country_code", AnalyticsPlatform::Current().Lumeno().MediationCountryCode())
        .AddParameter("network_name", info.networkName)
        .AddParameter("network_placement", info.networkPlacement)
        .AddParameter("waterfall_name", info.waterfall->name)
        .AddParameter("waterfall_test_name", info.waterfall->testName)
        .AddParameter(AnalyticsConstants::PARAM_CREATIVE_ID, info.creativeId)
        .AddParameter("currency", "USD")
        .AddParameter("value", info.revenue);
}

FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, std::string_view value)
{
    // The other text overloads end here, which makes this the single place where parameter text is
    // cut.
    m_parameters.push_back(Parameter::Text(std::string(name), Truncate(value)));
    return *this;
}

// A null pointer becomes empty text, since building a string_view from null is undefined. The
// overload also settles string literals, which could otherwise convert equally well to a
// string_view or a std::string.
FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, const char* value)
{
    return AddParameter(name, std::string_view(value != nullptr ? value : ""));
}

FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, const std::string& value)
{
    return AddParameter(name, std::string_view(value));
}

FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, std::int64_t value)
{
    m_parameters.push_back(Parameter::Integer(std::string(name), value));
    return *this;
}

// Without this overload an int argument would be ambiguous between the wider integer and the
// floating-point versions.
FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, int value)
{
    return AddParameter(name, static_cast<std::int64_t>(value));
}

FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, double value)
{
    m_parameters.push_back(Parameter::Double(std::string(name), value));
    return *this;
}

FirebaseEventBuilder& FirebaseEventBuilder::AddParameter(std::string_view name, float value)
{
    return AddParameter(name, static_cast<double>(value));
}

// Measures the text in UTF-16 units, not bytes, and cuts between characters. With one unit left, a
// two-byte "é" still fits, but a four-byte emoji needs two units and is dropped whole along with
// the text after it.
std::string FirebaseEventBuilder::Truncate(std::string_view text)
{
    std::size_t units = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t bytes = CharacterBytes(text.substr(position));
        // Characters of four UTF-8 bytes lie above U+FFFF and take a surrogate pair in UTF-16. A
        // malformed byte counts as one unit.
        const std::size_t characterUnits = bytes == 4 ? 2 : 1;
        if (units + characterUnits > kMaxTextUnits) {
            return std::string(text.substr(0, position));
        }
        units += characterUnits;
        // A malformed byte is stepped over singly, so the loop always advances and can pick up
        // again at the next valid character.
        position += bytes == 0 ? 1 : bytes;
    }
    return std::string(text);
}

std::optional<std::string> FirebaseEventBuilder::Truncate(const std::optional<std::string>& text)
{
    // Absent text stays absent and is not turned into an empty string.
    if (!text) {
        return std::nullopt;
    }
    // The explicit view selects the overload that does the cutting.
    return Truncate(std::string_view(*text));
}

void FirebaseEventBuilder::LogEvent()
{
    AnalyticsPlatform::Current().FirebaseQueue().LogEvent(std::move(m_eventName), std::move(m_parameters));
}

bool FirebaseEventBuilder::FirebaseReady()
{
    return AnalyticsPlatform::Current().FirebaseQueue().IsReady();
}

void FirebaseEventBuilder::SetFirebaseReady()
{
    AnalyticsPlatform::Current().FirebaseQueue().SetReady();
}

}  // namespace Services::Analytics
