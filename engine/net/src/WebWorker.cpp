/*
 * Drives the transfers of one client on a single thread. Enqueue puts a transfer in the incoming
 * list and wakes the thread; each round of Run starts what has arrived, lets curl move data,
 * finishes what is done and sleeps until something happens. The mutex guards only the incoming
 * list, and after the join the destructor owns all lists.
 */
#include "WebWorker.h"

#include "CurlGlobal.h"
#include "WebTransfer.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {

// Upper bound of one wait; new requests and shutdown wake the thread sooner.
constexpr int kIdleWaitMs = 1000;
// Transfers beyond this wait inside curl for a free connection.
constexpr long kMaxConnections = 8;

}  // namespace

WebWorker::WebWorker()
{
    if (!EnsureCurlGlobal()) {
        return;
    }
    m_multi = curl_multi_init();
    if (m_multi == nullptr) {
        LogError("net", "could not create a curl multi handle; every web request of this client will fail");
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    m_thread = std::thread([this] { Run(); });
}

WebWorker::~WebWorker()
{
    // Without a multi handle no thread was started and Enqueue stored nothing, so the steps below
    // find empty lists.
    if (m_thread.joinable()) {
        m_stopping.store(true);
        curl_multi_wakeup(m_multi);
        m_thread.join();
    }
    for (auto& transfer : m_active) {
        // A handle must leave the multi handle before it is cleaned up, and the multi handle
        // itself goes last.
        curl_multi_remove_handle(m_multi, transfer->Easy());
        transfer->Cancel();
    }
    m_active.clear();
    for (auto& transfer : m_incoming) {
        transfer->Cancel();
    }
    m_incoming.clear();
    if (m_multi != nullptr) {
        curl_multi_cleanup(m_multi);
    }
}

void WebWorker::Enqueue(std::unique_ptr<WebTransfer> transfer)
{
    if (m_multi == nullptr) {
        // Runs the completion on the calling thread, as there is no worker to do it.
        transfer->Fail("web requests are unavailable (libcurl could not start)");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(transfer));
    }
    // curl remembers a wakeup sent while nobody polls, so a transfer queued just before the poll
    // does not wait out kIdleWaitMs.
    curl_multi_wakeup(m_multi);
}

void WebWorker::Run()
{
    while (!m_stopping.load()) {
        StartIncoming();
        int running = 0;
        const CURLMcode result = curl_multi_perform(m_multi, &running);
        if (result != CURLM_OK) {
            LogError("net", Str("curl_multi_perform failed: ", curl_multi_strerror(result)));
        }
        FinishDone();
        if (m_stopping.load()) {
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
}

void WebWorker::StartIncoming()
{
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole list in one swap keeps the lock short: Prepare and the completions run
        // without it, and Enqueue is not held up by them.
        m_starting.swap(m_incoming);
    }
    for (auto& transfer : m_starting) {
        if (!transfer->Prepare(&m_stopping)) {
            transfer->Finish(CURLE_FAILED_INIT);
            continue;
        }
        // Once added, the transfer must be kept in m_active, where FinishDone finds it by its
        // handle.
        if (curl_multi_add_handle(m_multi, transfer->Easy()) != CURLM_OK) {
            transfer->Fail("could not start the transfer");
            continue;
        }
        m_active.push_back(std::move(transfer));
    }
    m_starting.clear();
}

void WebWorker::FinishDone()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message dies with remove_handle: copy what is needed first.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(m_multi, easy);
        const auto it = std::ranges::find(m_active, easy, &WebTransfer::Easy);
        if (it != m_active.end()) {
            // Taken out of the list before Finish, so the completion runs with m_active already
            // consistent. The transfer is destroyed at the end of this block, after its handle has
            // left the multi handle.
            std::unique_ptr<WebTransfer> transfer = std::move(*it);
            m_active.erase(it);
            transfer->Finish(result);
        }
    }
}

}  // namespace eng
