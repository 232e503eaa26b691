#pragma once

#include "eng/net/WebRequest.h"
#include "eng/net/WebResponse.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace eng {

// One request on its way through libcurl: owns the easy handle and all the
// memory curl reads or writes while the transfer runs. Created on any thread;
// from Prepare on it belongs to one thread at a time (the worker while it runs,
// then whoever cancels it).
class WebTransfer {
public:
    // Called exactly once, on the thread that ends the transfer. cancelled is
    // true when the client shut down first (the response error is then "cancelled").
    using Completion = std::function<void(WebResponse response, bool cancelled)>;

    WebTransfer(WebRequest request, Completion onFinished);
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Builds the easy handle. stopping must outlive the transfer; once it reads
    // true, curl aborts the transfer at its next progress check. On false the
    // request cannot be sent and Finish reports why.
    bool Prepare(const std::atomic<bool>* stopping);
    // Null until Prepare succeeded.
    CURL* Easy() const { return m_easy; }

    // Ends the transfer with curl's result: logs it and calls the completion.
    void Finish(CURLcode result);
    // Ends the transfer with this error without sending it.
    void Fail(std::string error);
    void Cancel();

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                          curl_off_t upNow);

    bool AddHeaderLine(const std::string& line);
    bool Configure(const std::string& url, long timeoutMs);
    void Complete(bool cancelled);

    WebRequest m_request;
    Completion m_onFinished;
    WebResponse m_response;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    const std::atomic<bool>* m_stopping = nullptr;
    std::string m_setupError;
    bool m_tooLarge = false;
    bool m_completed = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace eng
