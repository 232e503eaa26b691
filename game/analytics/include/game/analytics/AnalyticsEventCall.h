/*
 * Packs an event of any type into one uniform record that can be stored and handled later. Make
 * erases the event's type but keeps a function pointer made for it, and that function restores the
 * type and offers the event to each sink the handler implements.
 */
#pragma once

#include "game/analytics/AnalyticsEventType.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAdjustEventHandler.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/IAnalyticsEventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

#include <memory>
#include <type_traits>

namespace Services::Analytics {

// One tracked event with its extender and type, ready to be handled now or
// after the pipeline's replay.
struct AnalyticsEventCall {
    using SinkRunner = void (*)(const AnalyticsEventCall& call, const IAnalyticsEventHandler& handler,
                                const GameContext& context, ISinkGuard& guard);

    AnalyticsEventType type;
    // Shared ownership keeps the event alive for as long as any copy of the call waits for its
    // replay.
    std::shared_ptr<const IAnalyticsEvent> event;
    std::shared_ptr<const IAnalyticsEvent::IExtender> extender;
    // Must be made for the same type as event; Make sets the two together.
    SinkRunner runSinks = nullptr;

    template <class TEvent>
    static AnalyticsEventCall Make(TEvent event, std::shared_ptr<const IAnalyticsEvent::IExtender> extender)
    {
        static_assert(std::is_base_of_v<IAnalyticsEvent, TEvent>);
        // The initializers follow the field order. Events with const fields have those fields
        // copied here, not moved.
        return AnalyticsEventCall{AnalyticsEventType::Of<TEvent>(),
                                  std::make_shared<const TEvent>(std::move(event)), std::move(extender),
                                  &RunSinksOf<TEvent>};
    }

    // Calls the handler's sink operations for this type, in sink order, each
    // through the guard; a sink the handler does not implement is skipped.
    template <class TEvent>
    static void RunSinksOf(const AnalyticsEventCall& call, const IAnalyticsEventHandler& handler,
                           const GameContext& context, ISinkGuard& guard)
    {
        // Unchecked cast: it is valid only because Make paired this function with an event of type
        // TEvent.
        const auto& event = static_cast<const TEvent&>(*call.event);
        // The guard is asked first, so a closed sink costs no dynamic_cast.
        if (guard.IsOpen(AnalyticsSink::Debug)) {
            if (const auto* sink = dynamic_cast<const IDebugEventHandler<TEvent>*>(&handler)) {
                guard.Run(AnalyticsSink::Debug, [&] { sink->TrackDebugEvent(event, context); });
            }
        }
        if (const auto* sink = dynamic_cast<const IFirebaseEventHandler<TEvent>*>(&handler)) {
            // The lambda captures locals by reference, so it must not outlive this call. An empty
            // extender reaches the handler as null.
            guard.Run(AnalyticsSink::Firebase,
                      [&] { sink->TrackFirebaseEvent(event, context, call.extender.get()); });
        }
        if (const auto* sink = dynamic_cast<const IOrlentaEventHandler<TEvent>*>(&handler)) {
            guard.Run(AnalyticsSink::Orlenta, [&] { sink->TrackOrlentaEvent(event, context); });
        }
        if (guard.IsOpen(AnalyticsSink::Adjust)) {
            if (const auto* sink = dynamic_cast<const IAdjustEventHandler<TEvent>*>(&handler)) {
                guard.Run(AnalyticsSink::Adjust, [&] { sink->TrackAdjustEvent(event, context); });
            }
        }
    }
};

}  // namespace Services::Analytics
