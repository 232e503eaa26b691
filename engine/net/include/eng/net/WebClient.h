#pragma once

#include "eng/core/MainThreadQueue.h"
#include "eng/net/WebRequest.h"
#include "eng/net/WebResponse.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace eng {

class WebWorker;

// Sends HTTP(S) requests on one worker thread of its own and hands each
// response to the main thread through a MainThreadQueue, so a callback runs
// inside the frame loop's drain, never on the worker. TLS certificates and host
// names are verified; only http and https are allowed. Every request is logged
// on channel "net" with its method, its URL without query string or user
// info, the status or error, and its duration.
//
// Destroying the client cancels what is still outstanding and returns
// promptly (it does not wait for slow servers). Callbacks of cancelled
// requests are never called, including completions already queued but not yet
// drained. The queue must outlive the client.
class WebClient {
public:
    explicit WebClient(MainThreadQueue& queue = MainThreadQueue::Main());
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Callable from any thread. onDone runs exactly once, from the queue's
    // Drain, unless the client is destroyed first; every failure (bad input
    // included) arrives there as an error, never as an exception.
    void Send(WebRequest request, std::function<void(const WebResponse&)> onDone);

    // Waits for the answer on the calling thread, for tools and scripts; the
    // queue is not involved. Must not be called while the client is being
    // destroyed; a request cancelled by destruction returns error "cancelled".
    WebResponse SendBlocking(WebRequest request);

    // Requests passed to Send whose callback has not run yet.
    std::size_t InFlight() const;

    // The game's client, delivering to MainThreadQueue::Main(). Lives until
    // static destruction at exit.
    static WebClient& Main();

private:
    struct Delivery;

    MainThreadQueue& m_queue;
    // Shared with the completions waiting in the queue, which may outlive the client.
    std::shared_ptr<Delivery> m_delivery;
    std::unique_ptr<WebWorker> m_worker;
};

}  // namespace eng
