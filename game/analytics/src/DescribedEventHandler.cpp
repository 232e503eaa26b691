/*
 * Turns a described event's name and its list of keyed values into three outputs: a JSON event for
 * Orlenta, a Firebase event put together by FirebaseEventBuilder, and one debug log line. The
 * senders walk the parameters in the order given, so ordering is settled before they are called.
 * CheckOrder validates an order list, and CutText applies the Firebase text limit to a single
 * value.
 */
#include "game/analytics/DescribedEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

#include <type_traits>

namespace Services::Analytics::DescribedSinks {

namespace {

const char* FlagText(bool flag)
{
    return flag ? "True" : "False";
}

}  // namespace

void SendOrlenta(const std::string& name, const Parameters& parameters)
{
    Game::Analytics::ContextDictionary context;
    context.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
        // The init-capture copies the key because a structured binding cannot be captured by name
        // in C++17.
        std::visit([&context, key = key](const auto& v) { context.emplace_back(std::string(key), v); },
                   value);
    }
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        name, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void SendFirebase(const std::string& name, const Parameters& parameters, const GameContext& context,
                  const IAnalyticsEvent::IExtender* extender)
{
    FirebaseEventBuilder builder = FirebaseEventBuilder::Handle(name, extender);
    builder.WithContext(context).WithMainLevel(context);
    for (const auto& [key, value] : parameters) {
        std::visit(
            [&builder, key = key](const auto& v) {
                // Without this branch a bool would promote to int and be sent as 1 or 0 instead of
                // "True" or "False".
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>) {
                    builder.AddParameter(key, FlagText(v));
                } else {
                    builder.AddParameter(key, v);
                }
            },
            value);
    }
    builder.LogEvent();
}

// An empty order means the parameters' own order, so it passes untouched. Otherwise the list must
// be a permutation of 0 to fields - 1: for 3 fields {0, 2, 1} passes, while {0, 0, 1} fails at the
// second 0.
void CheckOrder(std::vector<std::size_t>& order, std::size_t fields, std::string_view event)
{
    if (order.empty()) {
        return;
    }
    std::vector<bool> seen(fields, false);
    bool ok = order.size() == fields;
    for (const std::size_t i : order) {
        // The range test must stay ahead of seen[i], which would otherwise be indexed out of
        // bounds.
        ok = ok && i < fields && !seen[i];
        if (ok) {
            seen[i] = true;
        }
    }
    if (!ok) {
        eng::LogError(kAnalyticsDebugChannel,
                      eng::Str("the described event '", event,
                               "' has a parameter order that does not name each of its ", fields,
                               " parameters once; its parameters' own order is used"));
        // Clearing selects the own-order case, so a bad list costs the ordering and not the event.
        order.clear();
    }
}

std::string CutText(std::string_view text)
{
    return FirebaseEventBuilder::Truncate(text);
}

void SendDebug(const std::string& name, const Parameters& parameters)
{
    std::string line = name + ": ";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const DescribedValue& value = parameters[i].second;
        if (i > 0) {
            line += "/";
        }
        line += std::visit(
            [](const auto& v) -> std::string {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>) {
                    return FlagText(v);
                } else {
                    return eng::Str(v);
                }
            },
            value);
    }
    eng::LogInfo(kAnalyticsDebugChannel, line);
}

}  // namespace Services::Analytics::DescribedSinks
