#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// One HTTP request for WebClient.
struct WebRequest {
    // "GET" or "POST"; any other method fails with an error without being sent.
    std::string method = "GET";
    // http:// or https:// only; other schemes fail with an error.
    std::string url;
    // Name/value pairs, percent-escaped and appended to the URL with ? (or & when
    // the URL already has a query). Never written to the log.
    std::vector<std::pair<std::string, std::string>> query;
    // Extra request headers. Never written to the log, so they may carry
    // bearer tokens. Names and values must not contain line breaks.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as-is with POST; ignored with GET.
    std::string body;
    // Content-Type of body; empty leaves the header out.
    std::string contentType;
    // Limit for the whole request: name lookup, connect and transfer. Zero or
    // negative means the default (with a warning in the log).
    std::chrono::milliseconds timeout{5000};
    // A response body longer than this aborts the request with the error
    // "response too large".
    std::size_t maxBodyBytes = 16u * 1024u * 1024u;
    // Off: a 3xx answer is delivered as it is, with its Location header.
    bool followRedirects = false;
};

}  // namespace eng
