/*
 * Carries one HTTP request through libcurl, from validation to the logged result. Prepare checks
 * the request and builds the easy handle; while the transfer runs, static callbacks get the object
 * back through a void pointer and fill the response. Finish, Fail and Cancel all end in Complete,
 * which runs the completion once. Prepare only records a setup error, and the caller must then
 * call Finish to report it. curl holds raw pointers into the object, so it must stay at one
 * address until its handle is cleaned up.
 */
#include "WebTransfer.h"

#include "WebUrl.h"

#include "eng/core/Log.h"

#include <string_view>
#include <utility>

namespace eng {
namespace {

constexpr long kDefaultTimeoutMs = 5000;
constexpr long kMaxRedirects = 5;
constexpr const char* kAllowedProtocols = "http,https";

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // For " text/plain\r\n" first is 1 and last is 10, which leaves 10 characters.
    return text.substr(first, last + 1 - first);
}

}  // namespace

WebTransfer::WebTransfer(WebRequest request, Completion onFinished)
    : m_request(std::move(request)), m_onFinished(std::move(onFinished))
{
}

WebTransfer::~WebTransfer()
{
    // The handle goes before the header list, because it still refers to that list.
    if (m_easy != nullptr) {
        curl_easy_cleanup(m_easy);
    }
    curl_slist_free_all(m_headers);
}

bool WebTransfer::Prepare(const std::atomic<bool>* stopping)
{
    m_stopping = stopping;
    // Restarts the clock, so the logged time leaves out the wait in the worker's queue.
    m_start = std::chrono::steady_clock::now();
    if (m_request.method != "GET" && m_request.method != "POST") {
        m_setupError = Str("unsupported method \"", m_request.method, "\"");
        return false;
    }
    if (m_request.url.empty()) {
        m_setupError = "empty URL";
        return false;
    }
    if (HasLineBreak(m_request.url)) {
        m_setupError = "line break in URL";
        return false;
    }
    long timeoutMs = static_cast<long>(m_request.timeout.count());
    // curl takes a timeout of 0 as no limit, which would let a silent server hold the request for
    // good.
    if (timeoutMs <= 0) {
        LogWarning("net", Str(m_request.method, ' ', UrlForLog(m_request.url), ": timeout of ", timeoutMs,
                              " ms is not positive; using ", kDefaultTimeoutMs, " ms"));
        timeoutMs = kDefaultTimeoutMs;
    }
    for (const auto& [name, value] : m_request.headers) {
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) ||
            HasLineBreak(value)) {
            m_setupError = "invalid request header";
            return false;
        }
        // "Name:" alone would remove a header in curl; "Name;" sends it empty.
        if (!AddHeaderLine(value.empty() ? Str(name, ';') : Str(name, ": ", value))) {
            return false;
        }
    }
    if (!m_request.contentType.empty()) {
        if (HasLineBreak(m_request.contentType)) {
            m_setupError = "invalid content type";
            return false;
        }
        if (!AddHeaderLine(Str("Content-Type: ", m_request.contentType))) {
            return false;
        }
    }
    // No "Expect: 100-continue" round trip before large bodies.
    if (!AddHeaderLine("Expect:")) {
        return false;
    }

    m_easy = curl_easy_init();
    if (m_easy == nullptr) {
        m_setupError = "could not create a transfer";
        return false;
    }
    // Escaping needs an easy handle, so the URL can only be built after curl_easy_init.
    const std::optional<std::string> url = UrlWithQuery(m_easy, m_request.url, m_request.query);
    if (!url) {
        m_setupError = "could not escape the query";
        return false;
    }
    if (!Configure(*url, timeoutMs)) {
        m_setupError = "could not configure the transfer";
        return false;
    }
    return true;
}

bool WebTransfer::AddHeaderLine(const std::string& line)
{
    // curl copies the line, so a temporary string is fine. On failure the old list stays in
    // m_headers for the destructor to free.
    curl_slist* extended = curl_slist_append(m_headers, line.c_str());
    if (extended == nullptr) {
        m_setupError = "out of memory";
        return false;
    }
    m_headers = extended;
    return true;
}

bool WebTransfer::Configure(const std::string& url, long timeoutMs)
{
    CURL* e = m_easy;
    bool ok = true;
    // The first failure sticks: later successes cannot turn ok true again, though the remaining
    // options are still set.
    const auto check = [&ok](CURLcode result) { ok = ok && result == CURLE_OK; };
    check(curl_easy_setopt(e, CURLOPT_URL, url.c_str()));
    // curl applies this list when the transfer starts. A URL with another scheme therefore passes
    // Prepare and fails later with curl's own error.
    check(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
    check(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
    check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, m_request.followRedirects ? 1L : 0L));
    check(curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    // Without this curl may use signals for timeouts, which does not suit a process with several
    // threads.
    check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    // A cancelled transfer must not wait for a name lookup thread to finish.
    check(curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L));
    check(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs));
    check(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs));
    check(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
    check(curl_easy_setopt(e, CURLOPT_USERAGENT, "pinbloom"));
    // curl keeps only the pointers to the header list and the error buffer, so both are members
    // and not locals.
    check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers));
    check(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer));
    check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody));
    check(curl_easy_setopt(e, CURLOPT_WRITEDATA, this));
    check(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader));
    check(curl_easy_setopt(e, CURLOPT_HEADERDATA, this));
    check(curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnProgress));
    check(curl_easy_setopt(e, CURLOPT_XFERINFODATA, this));
    // The progress callback runs only while this option is 0; without it a stop request would not
    // abort a running transfer.
    check(curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L));
    // curl reads 0 as no limit, so the option is left out then. OnBody still refuses the first
    // byte of a body.
    if (m_request.maxBodyBytes > 0) {
        // Refuses early when the announced length is too large; OnBody catches the rest.
        check(
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_request.maxBodyBytes)));
    }
    if (m_request.method == "POST") {
        check(curl_easy_setopt(e, CURLOPT_POST, 1L));
        // The explicit size allows zero bytes inside the body. curl does not copy the body, so
        // m_request.body must stay unchanged while the transfer runs.
        check(
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size())));
        check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_request.body.c_str()));
    } else {
        check(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
    }
    return ok;
}

std::size_t WebTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    std::string& body = transfer->m_response.body;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 3999
    // and 3000 bytes held, 999 are left and a block of 1000 is refused.
    if (bytes > transfer->m_request.maxBodyBytes - body.size()) {
        transfer->m_tooLarge = true;
        return 0;  // any count other than bytes aborts the transfer
    }
    body.append(data, bytes);
    return bytes;
}

std::size_t WebTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<WebTransfer*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    auto& headers = transfer->m_response.headers;
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new response starts (after 100 Continue or a followed redirect)
        return bytes;
    }
    // Only the first colon splits the line, so a value such as a URL keeps its own colons. The
    // blank line that ends the headers has none and is skipped.
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view name = Trim(line.substr(0, colon));
        if (!name.empty()) {
            headers.emplace_back(std::string(name), std::string(Trim(line.substr(colon + 1))));
        }
    }
    return bytes;
}

int WebTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const WebTransfer*>(self);
    // A non-zero result ends the transfer with CURLE_ABORTED_BY_CALLBACK, which Finish turns into
    // a cancellation.
    return transfer->m_stopping != nullptr && transfer->m_stopping->load() ? 1 : 0;
}

void WebTransfer::Finish(CURLcode result)
{
    if (result == CURLE_ABORTED_BY_CALLBACK && m_stopping != nullptr && m_stopping->load()) {
        Cancel();
        return;
    }
    WebResponse& r = m_response;
    if (m_easy != nullptr) {
        // Read even after an error: a body over the limit can end with code 200 and an error
        // together.
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &r.code);
    }
    // A setup error wins over result, which is then only a filler passed by the caller.
    if (!m_setupError.empty()) {
        r.error = m_setupError;
    } else if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        // An abort by OnBody reaches this point as a general write error; m_tooLarge tells it
        // apart from others.
        r.error = "response too large";
    } else if (result != CURLE_OK) {
        r.error =
            m_errorBuffer[0] != '\0' ? std::string(m_errorBuffer) : std::string(curl_easy_strerror(result));
        r.timedOut = result == CURLE_OPERATION_TIMEDOUT;
    }
    if (!r.error.empty()) {
        r.body.clear();
    }
    Complete(false);
}

void WebTransfer::Fail(std::string error)
{
    m_setupError = std::move(error);
    Finish(CURLE_FAILED_INIT);
}

void WebTransfer::Cancel()
{
    // Drops any status, headers and partial body already received, so a cancelled response has
    // code 0.
    m_response = WebResponse{};
    m_response.error = "cancelled";
    Complete(true);
}

void WebTransfer::Complete(bool cancelled)
{
    if (m_completed) {
        return;
    }
    // Set before the completion runs, so a second ending does nothing. The log line must also be
    // built first, as the response is moved away at the end.
    m_completed = true;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    const WebResponse& r = m_response;
    std::string line = Str(m_request.method, ' ', UrlForLog(m_request.url), " -> ");
    if (r.code != 0) {
        line += Str(r.code);
    }
    if (cancelled) {
        line += "cancelled";
    } else if (!r.error.empty()) {
        line += Str(r.code != 0 ? ", " : "", "failed: ", r.error);
    }
    line += Str(" (", ms, " ms)");
    // A 302 is logged as information, a 404 as a warning although its error is empty.
    if (cancelled || (r.error.empty() && r.code < 400)) {
        LogInfo("net", line);
    } else {
        LogWarning("net", line);
    }
    if (m_onFinished) {
        m_onFinished(std::move(m_response), cancelled);
    }
}

}  // namespace eng
