#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Services::Analytics {

// A parameter's value as the sinks write it: a number, a text, or a flag
// (the backend takes a boolean, the analytics service and the debug log the
// text "True" or "False").
using DescribedValue = std::variant<std::int64_t, std::string, bool>;

// An event described once for the three sinks: its name (fixed, or read
// from the event where one type carries a family of names) and its
// parameters in the order the backend writes them. Where a sink has a rule
// of its own, the descriptor says so: another key for the analytics
// service, a text cut to the analytics service's length for the backend
// too, another order for the analytics service or the debug line (indices
// into `fields`; empty: the fields' order).
template <class TEvent>
struct EventDescriptor {
    struct Field {
        std::string_view key;
        DescribedValue (*read)(const TEvent&);
        std::string_view firebaseKey = {};  // empty: `key`
        bool cutForBackend = false;
    };
    std::string_view name;
    std::string (*nameOf)(const TEvent&) = nullptr;
    std::vector<Field> fields;
    std::vector<std::size_t> firebaseOrder = {};
    std::vector<std::size_t> debugOrder = {};
};

namespace DescribedSinks {
// The three sinks of a described event: the backend (the parameters as a
// JSON dictionary), the analytics service (with the context and the main
// level first, the sender's extender before them) and the debug log
// ("name: value/value/...").
using Parameters = std::vector<std::pair<std::string_view, DescribedValue>>;
void SendOrlenta(const std::string& name, const Parameters& parameters);
void SendFirebase(const std::string& name, const Parameters& parameters, const GameContext& context,
                  const IAnalyticsEvent::IExtender* extender);
void SendDebug(const std::string& name, const Parameters& parameters);
// An order that does not name every field once is logged and dropped (the
// fields' own order is used).
void CheckOrder(std::vector<std::size_t>& order, std::size_t fields, std::string_view event);
// A text cut as the analytics service cuts its texts.
std::string CutText(std::string_view text);
}  // namespace DescribedSinks

// The one handler of every described event type.
template <class TEvent>
class DescribedEventHandler final : public EventHandler<TEvent>,
                                    public IDebugEventHandler<TEvent>,
                                    public IFirebaseEventHandler<TEvent>,
                                    public IOrlentaEventHandler<TEvent> {
public:
    explicit DescribedEventHandler(EventDescriptor<TEvent> descriptor) : m_descriptor(std::move(descriptor))
    {
        DescribedSinks::CheckOrder(m_descriptor.firebaseOrder, m_descriptor.fields.size(), m_descriptor.name);
        DescribedSinks::CheckOrder(m_descriptor.debugOrder, m_descriptor.fields.size(), m_descriptor.name);
    }

    void TrackOrlentaEvent(const TEvent& event, const GameContext&) const override
    {
        DescribedSinks::Parameters parameters = Read(event, {});
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            auto* text = std::get_if<std::string>(&parameters[i].second);
            if (m_descriptor.fields[i].cutForBackend && text != nullptr) {
                *text = DescribedSinks::CutText(*text);
            }
        }
        DescribedSinks::SendOrlenta(Name(event), parameters);
    }
    void TrackFirebaseEvent(const TEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override
    {
        DescribedSinks::Parameters parameters = Read(event, m_descriptor.firebaseOrder);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const auto& field = m_descriptor.fields[FieldAt(m_descriptor.firebaseOrder, i)];
            if (!field.firebaseKey.empty()) {
                parameters[i].first = field.firebaseKey;
            }
        }
        DescribedSinks::SendFirebase(Name(event), parameters, context, extender);
    }
    void TrackDebugEvent(const TEvent& event, const GameContext&) const override
    {
        DescribedSinks::SendDebug(Name(event), Read(event, m_descriptor.debugOrder));
    }

private:
    std::string Name(const TEvent& event) const
    {
        return m_descriptor.nameOf != nullptr ? m_descriptor.nameOf(event) : std::string(m_descriptor.name);
    }
    static std::size_t FieldAt(const std::vector<std::size_t>& order, std::size_t i)
    {
        return order.empty() ? i : order[i];
    }
    // The parameters in the given order of the fields.
    DescribedSinks::Parameters Read(const TEvent& event, const std::vector<std::size_t>& order) const
    {
        DescribedSinks::Parameters parameters;
        const std::size_t count = order.empty() ? m_descriptor.fields.size() : order.size();
        parameters.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& field = m_descriptor.fields[FieldAt(order, i)];
            parameters.emplace_back(field.key, field.read(event));
        }
        return parameters;
    }

    EventDescriptor<TEvent> m_descriptor;
};

}  // namespace Services::Analytics
