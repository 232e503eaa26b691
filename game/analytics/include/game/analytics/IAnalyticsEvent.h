#pragma once

namespace Services::Analytics {

class FirebaseEventBuilder;

// Implemented by every event record. Records are plain values filled by their
// constructors and never changed afterwards.
class IAnalyticsEvent {
public:
    virtual ~IAnalyticsEvent() = default;

    // Adds parameters of one call to the analytics-service event (and to no
    // other sink). Extenders run when the event is handled, which may be later
    // than the call when the event waits in the pipeline's queue.
    class IExtender {
    public:
        virtual ~IExtender() = default;
        // Adds its parameters to the builder and returns the same builder.
        virtual FirebaseEventBuilder& Extend(FirebaseEventBuilder& builder) const = 0;
    };

    // True for one-time and money events, which the pipeline never drops at
    // the bound of its queue.
    virtual bool MustKeep() const { return false; }

protected:
    IAnalyticsEvent() = default;
    IAnalyticsEvent(const IAnalyticsEvent&) = default;
    IAnalyticsEvent& operator=(const IAnalyticsEvent&) = default;
};

}  // namespace Services::Analytics
