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
// parameters in the order every sink writes them.
template <class TEvent>
struct EventDescriptor {
    struct Field {
        std::string_view key;
        DescribedValue (*read)(const TEvent&);
    };
    std::string_view name;
    std::string (*nameOf)(const TEvent&) = nullptr;
    std::vector<Field> fields;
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
    }

    void TrackOrlentaEvent(const TEvent& event, const GameContext&) const override
    {
        DescribedSinks::SendOrlenta(Name(event), Read(event));
    }
    void TrackFirebaseEvent(const TEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override
    {
        DescribedSinks::SendFirebase(Name(event), Read(event), context, extender);
    }
    void TrackDebugEvent(const TEvent& event, const GameContext&) const override
    {
        DescribedSinks::SendDebug(Name(event), Read(event));
    }

private:
    std::string Name(const TEvent& event) const
    {
        return m_descriptor.nameOf != nullptr ? m_descriptor.nameOf(event) : std::string(m_descriptor.name);
    }
    DescribedSinks::Parameters Read(const TEvent& event) const
    {
        DescribedSinks::Parameters parameters;
        parameters.reserve(m_descriptor.fields.size());
        for (const auto& field : m_descriptor.fields) {
            parameters.emplace_back(field.key, field.read(event));
        }
        return parameters;
    }

    EventDescriptor<TEvent> m_descriptor;
};

}  // namespace Services::Analytics
