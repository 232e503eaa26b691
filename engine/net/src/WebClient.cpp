/*
 * Turns requests into transfers for one worker thread and brings the answers back. Send posts each
 * answer to the main-thread queue, where the callback runs when the queue is drained; SendBlocking
 * skips the queue and waits on a future. Posted answers share the Delivery block with the client,
 * so they may outlast it.
 */
#include "eng/net/WebClient.h"

#include "WebTransfer.h"
#include "WebWorker.h"

#include <atomic>
#include <future>
#include <utility>

namespace eng {

struct WebClient::Delivery {
    // Cleared by the destructor; completions still in the queue then drop their callback.
    std::atomic<bool> alive{true};
    std::atomic<std::size_t> inFlight{0};
};

WebClient::WebClient(MainThreadQueue& queue)
    : m_queue(queue), m_delivery(std::make_shared<Delivery>()), m_worker(std::make_unique<WebWorker>())
{
}

WebClient::~WebClient()
{
    // Clear the flag first: answers the worker posts while it shuts down are then dropped too.
    // After the reset nothing more is posted.
    m_delivery->alive.store(false);
    m_worker.reset();
}

void WebClient::Send(WebRequest request, std::function<void(const WebResponse&)> onDone)
{
    // Counted before Enqueue, which may complete the transfer at once, so the matching decrement
    // cannot come first and wrap the counter.
    m_delivery->inFlight.fetch_add(1);
    auto completion = [queue = &m_queue, delivery = m_delivery, onDone = std::move(onDone)](
                          WebResponse response, bool cancelled) mutable {
        if (cancelled) {
            return;
        }
        queue->Post([delivery, onDone = std::move(onDone), response = std::move(response)] {
            if (!delivery->alive.load()) {
                return;
            }
            // Lowered before the callback, so InFlight read inside it no longer counts this
            // request.
            delivery->inFlight.fetch_sub(1);
            if (onDone) {
                onDone(response);
            }
        });
    };
    m_worker->Enqueue(std::make_unique<WebTransfer>(std::move(request), std::move(completion)));
}

WebResponse WebClient::SendBlocking(WebRequest request)
{
    // Shared: the worker may still be inside set_value when the waiting caller returns.
    auto promise = std::make_shared<std::promise<WebResponse>>();
    std::future<WebResponse> answer = promise->get_future();
    m_worker->Enqueue(std::make_unique<WebTransfer>(
        std::move(request),
        [promise](WebResponse response, bool) { promise->set_value(std::move(response)); }));
    return answer.get();
}

std::size_t WebClient::InFlight() const
{
    return m_delivery->inFlight.load();
}

WebClient& WebClient::Main()
{
    static WebClient client;
    return client;
}

}  // namespace eng
