#pragma once

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class WebTransfer;

// The thread behind a WebClient: runs every transfer of the client on one
// curl multi handle, so any number of requests costs one thread. Finished
// transfers call their completion on this thread. The destructor stops the
// thread without waiting for servers and cancels what is left, on the
// destroying thread.
class WebWorker {
public:
    WebWorker();
    ~WebWorker();
    WebWorker(const WebWorker&) = delete;
    WebWorker& operator=(const WebWorker&) = delete;

    // Callable from any thread, except while the worker is being destroyed.
    void Enqueue(std::unique_ptr<WebTransfer> transfer);

private:
    void Run();
    void StartIncoming();
    void FinishDone();

    CURLM* m_multi = nullptr;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<WebTransfer>> m_incoming;  // guarded by m_mutex
    std::vector<std::unique_ptr<WebTransfer>> m_active;    // the worker thread's while it runs
    std::vector<std::unique_ptr<WebTransfer>> m_starting;  // the worker thread's scratch list
    std::thread m_thread;
};

}  // namespace eng
