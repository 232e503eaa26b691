#pragma once

#include "platform/backend/BackendEventQueue.h"
#include "platform/backend/IBackendPlugin.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace eng {
class WebClient;
}

namespace Platform {

// The backend plugin on the desktop. Every event gets a random id and goes
// into a durable queue (BackendEventQueue); when a backend address is set,
// Update posts the oldest events in batches as {"events":[...]} with the app
// token as bearer, and removes them only once the server answered 2xx. A
// failed post is retried after 1, 2, 4 ... seconds, at most maxRetrySeconds
// apart; an event posted twice (an answer lost on the way) keeps its id, so
// the server can drop the repeat. Without an address the events stay queued.
// There is no advertising id on the desktop: Idfa() is always empty.
// Main thread only; the web client's completions run in the frame's drain.
class DesktopBackendPlugin : public IBackendPlugin {
public:
    struct Options {
        std::filesystem::path queueFile;
        // Where batches are posted; empty keeps every event in the queue.
        std::string backendUrl;
        // Plain http to a loopback host, for tests only (ServiceUrlPolicy).
        bool allowLoopbackHttp = false;
        std::size_t capacity = BackendEventQueue::kDefaultCapacity;
        std::size_t batchSize = 50;
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 300.0;
        std::chrono::milliseconds requestTimeout{10000};
        // Frames from DetermineAdvertisingInfo until CheckIdfa reads false.
        int advertisingLookupFrames = 1;
    };

    DesktopBackendPlugin(Options options, eng::WebClient& web);
    ~DesktopBackendPlugin() override;
    DesktopBackendPlugin(const DesktopBackendPlugin&) = delete;
    DesktopBackendPlugin& operator=(const DesktopBackendPlugin&) = delete;

    void Init(std::string_view appToken, std::string_view gameId) override;
    void SendEvent(const BackendEventArgs& event) override;
    void DetermineAdvertisingInfo() override;
    bool CheckIdfa() const override { return m_checkIdfa; }
    std::string Idfa() const override { return {}; }
    void Update(double realtimeSeconds) override;

    const BackendEventQueue& Queue() const { return m_queue; }
    bool UploadInFlight() const { return m_inFlight; }
    // Seconds of real time before the next post may start (0 when one may start now).
    double RetryDelaySeconds() const;

private:
    struct Liveness {};

    void PostBatch();
    void OnPosted(std::vector<std::int64_t> sequences, long code, const std::string& error);
    std::string NewEventId();

    Options m_options;
    eng::WebClient& m_web;
    BackendEventQueue m_queue;
    std::mt19937_64 m_idGenerator;
    std::string m_appToken;
    std::string m_gameId;
    bool m_uploadEnabled = false;
    bool m_inFlight = false;
    int m_failures = 0;
    double m_now = 0.0;
    double m_nextAttempt = 0.0;
    bool m_checkIdfa = false;
    int m_advertisingFramesLeft = 0;
    // Completions of posts still in flight hold a weak reference to it.
    std::shared_ptr<Liveness> m_alive = std::make_shared<Liveness>();
};

}  // namespace Platform
