/*
 * Tests WebClient against a real HTTP server on a loopback port. The fixture runs the server on
 * its own thread, while the test thread plays the main thread and drains the queue to receive
 * answers. The cases cover delivery, HTTP errors, redirects, timeouts, size limits, rejected
 * requests, concurrency and destroying a client with work left. Handlers that hang are released in
 * TearDown, before the server is stopped.
 */
#include "eng/net/WebClient.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Divisible by 4, so the chunked handler reaches exactly this size in four equal chunks.
constexpr std::size_t kBigBodyBytes = 4000;

// A local port that refuses connections: bound, so nobody else takes it, but not listening.
class RefusingPort {
public:
    RefusingPort() : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(addr);
        // The port in addr is 0, so the system picks a free one and getsockname reads it back. If
        // a step fails, Port() stays 0 and the test has to check for that.
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
            m_port = ntohs(addr.sin_port);
        }
    }
    ~RefusingPort()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor twice.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// Starts a fresh server for each test and provides the two ways of waiting: WaitUntil leaves the
// queue alone, DrainUntil also runs the callbacks waiting in it.
class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log switch is global to the process, so its old state is kept for TearDown.
        m_stderrWasEnabled = eng::Log::StderrEnabled();
        eng::Log::SetStderrEnabled(false);
        // Limits how long an idle kept-alive connection can occupy the server, in seconds.
        m_server.set_keep_alive_timeout(1);
        m_server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string seen;
            // The parameters are held in a map sorted by name, so the echoed lines come in name
            // order and not in the order sent.
            for (const auto& [name, value] : req.params) {
                seen += name + "=" + value + "\n";
            }
            // Sends the received token back as a response header, which lets a test prove that it
            // arrived.
            res.set_header("X-Seen-Authorization", req.get_header_value("Authorization"));
            res.set_content(seen, "text/plain");
        });
        m_server.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content("got " + req.get_header_value("Content-Type") + " " + req.body, "text/plain");
        });
        m_server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        m_server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/echo?moved=yes");
        });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBigBodyBytes, 'x'), "text/plain");
        });
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer announces no length, so the client can only notice the size while
            // receiving. The provider sends 1000 bytes at offsets 0, 1000, 2000 and 3000 and ends
            // at 4000.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset < kBigBodyBytes) {
                    const std::string chunk(kBigBodyBytes / 4, 'y');
                    sink.write(chunk.data(), chunk.size());
                } else {
                    sink.done();
                }
                return true;
            });
        });
        m_server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_hangMutex);
            ++m_hangsEntered;
            m_hangChanged.notify_all();
            // The wait gives up the mutex, so several requests can hang here together. The 20 s
            // limit ends the handler even if nobody releases it.
            m_hangChanged.wait_for(lock, 20s, [this] { return m_released; });
            res.set_content("late", "text/plain");
        });

        // Binding before the thread starts makes the port known to the test from here on.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_serverThread = std::thread([this] {
            m_server.listen_after_bind();
            m_listenReturned = true;
        });
        // Also stops waiting when listening has already ended, so a failed start does not use up
        // the whole time limit.
        ASSERT_TRUE(WaitUntil([this] { return m_server.is_running() || m_listenReturned; }));
    }

    void TearDown() override
    {
        {
            std::lock_guard lock(m_hangMutex);
            // Set under the mutex, so a handler between its check and its wait cannot miss the
            // change. This has to come before stop(), as the server waits for running handlers
            // before listening ends.
            m_released = true;
        }
        m_hangChanged.notify_all();
        // No thread exists when SetUp gave up at the port check.
        if (m_serverThread.joinable()) {
            // stop() does nothing before listening has begun, so repeat it until listening ends.
            const auto deadline = Clock::now() + 10s;
            m_server.stop();
            while (!m_listenReturned && Clock::now() < deadline) {
                std::this_thread::sleep_for(5ms);
                m_server.stop();
            }
            m_serverThread.join();
        }
        eng::Log::SetStderrEnabled(m_stderrWasEnabled);
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Waits on real threads (server, client worker); never drains the queue.
    template <class Predicate>
    static bool WaitUntil(Predicate done, std::chrono::milliseconds limit = 5000ms)
    {
        const auto deadline = Clock::now() + limit;
        // The predicate is tested before the clock, so a condition that already holds succeeds
        // with any limit.
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Plays the frame loop: drains the queue until the predicate holds or time runs out.
    template <class Predicate>
    bool DrainUntil(Predicate done, std::chrono::milliseconds limit = 5000ms)
    {
        return WaitUntil(
            [&] {
                // Draining inside the predicate runs the callbacks on the test thread, so the
                // variables they change need no lock.
                m_queue.Drain();
                return done();
            },
            limit);
    }

    std::optional<eng::WebResponse> Await(eng::WebClient& client, eng::WebRequest request)
    {
        std::optional<eng::WebResponse> answer;
        client.Send(std::move(request), [&answer](const eng::WebResponse& r) { answer = r; });
        // The result is not needed: after a timeout answer is still empty, and callers check that.
        DrainUntil([&] { return answer.has_value(); });
        return answer;
    }

    bool WaitForHangingRequests(int count)
    {
        std::unique_lock lock(m_hangMutex);
        // Tells a test that the server is holding the requests, which is more than knowing they
        // were sent.
        return m_hangChanged.wait_for(lock, 5s, [&] { return m_hangsEntered >= count; });
    }

    eng::MainThreadQueue m_queue;  // declared first: outlives every client of a test
    httplib::Server m_server;
    std::thread m_serverThread;
    // Written by the server thread and read by the test thread, hence atomic.
    std::atomic<bool> m_listenReturned{false};
    int m_port = 0;
    bool m_stderrWasEnabled = true;

    std::mutex m_hangMutex;
    std::condition_variable m_hangChanged;
    // This counter and m_released are guarded by m_hangMutex; changes to them are announced
    // through m_hangChanged.
    int m_hangsEntered = 0;
    bool m_released = false;
};

TEST_F(WebClientTest, GetDeliversOnMainThreadWithEscapedQueryAndKeepsSecretsOutOfLog)
{
    eng::LogCapture log;
    eng::WebClient client(m_queue);
    eng::WebRequest request;
    // The URL brings its own query, so the pairs below have to be joined with & and not with a
    // second question mark.
    request.url = Url("/echo?fixed=1");
    // Covers separators inside a value, text outside ASCII and an empty value, which must still
    // arrive as a name.
    request.query = {{"q", "a b&c=d"}, {"name", "Grüße ✓"}, {"empty", ""}};
    request.headers = {{"Authorization", "Bearer secret-token"}};

    std::optional<eng::WebResponse> answer;
    std::thread::id deliveredOn;
    client.Send(request, [&](const eng::WebResponse& r) {
        answer = r;
        deliveredOn = std::this_thread::get_id();
    });
    // Certain even if the server has already answered: the count falls only when the queue is
    // drained, which happens on this thread.
    EXPECT_EQ(client.InFlight(), 1u);
    ASSERT_TRUE(DrainUntil([&] { return answer.has_value(); }));

    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_TRUE(answer->Succeeded());
    EXPECT_EQ(answer->code, 200);
    // Sorted by name by the handler; the values must come back exactly as they were before
    // escaping.
    EXPECT_EQ(answer->body, "empty=\nfixed=1\nname=Grüße ✓\nq=a b&c=d\n");
    // Looked up in lower case although the server sends capitals.
    const std::string* seen = answer->FindHeader("x-seen-authorization");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(*seen, "Bearer secret-token");

    EXPECT_EQ(log.Count(eng::Str("GET ", Url("/echo"), " -> 200 (")), 1u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.channel, "net");
        // Looks for values in plain and in escaped form. "Gr" is the start of the name that
        // escaping leaves unchanged, and "fixed" comes from the query in the URL itself.
        for (const char* secret : {"secret-token", "fixed", "a b", "a%20b", "Gr"}) {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}

TEST_F(WebClientTest, PostSendsBodyAndContentTypeAsyncAndBlocking)
{
    eng::WebClient client(m_queue);
    eng::WebRequest request;
    request.method = "POST";
    request.url = Url("/post");
    request.body = R"({"score":12})";
    request.contentType = "application/json";

    const std::optional<eng::WebResponse> async = Await(client, request);
    ASSERT_TRUE(async.has_value());
    const eng::WebResponse blocking = client.SendBlocking(request);
    // The blocking call returned without a drain and must not have left an entry in the queue.
    EXPECT_EQ(m_queue.Pending(), 0u);

    for (const eng::WebResponse* r : {&*async, &blocking}) {
        EXPECT_TRUE(r->Succeeded()) << r->error;
        // A 201 shows that success is not tied to 200 alone.
        EXPECT_EQ(r->code, 201);
        EXPECT_EQ(r->body, R"(got application/json {"score":12})");
    }
}

TEST_F(WebClientTest, HttpErrorStatusesAndRedirectsArriveAsAnswersNotTransportErrors)
{
    struct Case {
        const char* path;
        bool followRedirects;
        long code;
        const char* body;
    };
    // A null body is not compared, because no handler of the fixture sets one for those answers.
    // The redirect appears twice to show both settings of followRedirects.
    const Case cases[] = {
        {"/fail", false, 500, "broken"},
        {"/nothing-here", false, 404, nullptr},
        {"/redirect", false, 302, nullptr},
        {"/redirect", true, 200, "moved=yes\n"},
    };
    eng::WebClient client(m_queue);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.followRedirects ? " following" : ""));
        eng::WebRequest request;
        request.url = Url(c.path);
        request.followRedirects = c.followRedirects;
        const std::optional<eng::WebResponse> r = Await(client, request);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->error, "");
        EXPECT_EQ(r->code, c.code);
        // Within this table 200 is the only 2xx code, so it alone may count as success.
        EXPECT_EQ(r->Succeeded(), c.code == 200);
        if (c.body != nullptr) {
            EXPECT_EQ(r->body, c.body);
        }
        if (c.code == 302) {
            const std::string* location = r->FindHeader("Location");
            ASSERT_NE(location, nullptr);
            EXPECT_EQ(*location, "/echo?moved=yes");
        }
    }
}

TEST_F(WebClientTest, ServerThatNeverAnswersTimesOutInBoundedTime)
{
    eng::WebClient client(m_queue);
    eng::WebRequest request;
    request.url = Url("/hang");
    // Far below the 20 s hang of the handler and the 5 s limit of Await, so only the client's own
    // timeout can end the request in time.
    request.timeout = 300ms;
    const auto start = Clock::now();
    const std::optional<eng::WebResponse> r = Await(client, request);
    const auto elapsed = Clock::now() - start;

    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->timedOut);
    EXPECT_FALSE(r->error.empty());
    EXPECT_FALSE(r->Succeeded());
    // No status line arrived, so there is no code to report.
    EXPECT_EQ(r->code, 0);
    // The lower bound leaves 50 ms of slack for timer differences; the upper one is well under the
    // default timeout of 5 s.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
}

TEST_F(WebClientTest, RefusedConnectionIsAnErrorButNoTimeout)
{
    RefusingPort refusing;
    // Port 0 would mean the socket setup failed, and the request would then test something else.
    ASSERT_GT(refusing.Port(), 0);
    eng::WebClient client(m_queue);
    eng::WebRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/";
    const std::optional<eng::WebResponse> r = Await(client, request);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->error.empty());
    // The refusal must be told apart from a timeout, as only the latter sets the flag.
    EXPECT_FALSE(r->timedOut);
    EXPECT_EQ(r->code, 0);
}

TEST_F(WebClientTest, BodyOverTheLimitIsAnErrorWithKnownOrUnknownLength)
{
    struct Case {
        const char* path;
        std::size_t limit;
        bool fits;
    };
    // With a limit of 3999, /big can be refused by its announced length, while /big-chunked is
    // stopped during the transfer. A limit of 4000 shows that a body of exactly the limit still
    // fits.
    const Case cases[] = {
        {"/big", kBigBodyBytes - 1, false},
        {"/big-chunked", kBigBodyBytes - 1, false},
        {"/big", kBigBodyBytes, true},
        {"/big-chunked", kBigBodyBytes, true},
    };
    eng::WebClient client(m_queue);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        eng::WebRequest request;
        request.url = Url(c.path);
        request.maxBodyBytes = c.limit;
        const std::optional<eng::WebResponse> r = Await(client, request);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Succeeded(), c.fits);
        EXPECT_EQ(r->error, c.fits ? "" : "response too large");
        // A rejected body must be empty, even if part of it had been received.
        EXPECT_EQ(r->body.size(), c.fits ? kBigBodyBytes : 0u);
    }
}

TEST_F(WebClientTest, BadRequestsFailWithAnErrorAndNeverReachTheNetwork)
{
    const auto withMethod = [this](const char* method) {
        eng::WebRequest r;
        r.method = method;
        r.url = Url("/echo");
        return r;
    };
    const auto withUrl = [](std::string url) {
        eng::WebRequest r;
        r.url = std::move(url);
        return r;
    };
    eng::WebRequest badHeader = withUrl(Url("/echo"));
    // The value would start a second header line if it were written out unchanged.
    badHeader.headers = {{"X-Token", "a\r\nX-Injected: 1"}};
    // The first two pass Prepare and are refused by curl's protocol list; the others already fail
    // in Prepare. The caller sees the same kind of answer for both.
    const eng::WebRequest cases[] = {
        withUrl("file:///etc/hostname"),
        withUrl("ftp://127.0.0.1:" + std::to_string(m_port) + "/"),
        withUrl(""),
        withUrl(Url("/echo\r\nX-Injected: 1")),
        withMethod("BREW"),
        badHeader,
    };
    eng::WebClient client(m_queue);
    for (const eng::WebRequest& request : cases) {
        SCOPED_TRACE(request.method + " " + request.url);
        const std::optional<eng::WebResponse> r = Await(client, request);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->error.empty());
        EXPECT_EQ(r->code, 0);
        EXPECT_TRUE(r->body.empty());
    }
    // Failed requests go through the queue like others, so they are counted down as well.
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(WebClientTest, ManyConcurrentRequestsEachGetTheirOwnAnswer)
{
    // Three times the worker's limit of 8 connections, so some requests have to wait for a free
    // one.
    constexpr int kCount = 24;
    eng::WebClient client(m_queue);
    std::vector<std::string> bodies(kCount);
    int delivered = 0;
    for (int i = 0; i < kCount; ++i) {
        eng::WebRequest request;
        request.url = Url("/echo");
        request.query = {{"i", std::to_string(i)}};
        client.Send(request, [&bodies, &delivered, i](const eng::WebResponse& r) {
            // Answers may arrive in a different order than they were sent, so each is stored under
            // the index of its request.
            bodies[static_cast<std::size_t>(i)] = r.body;
            ++delivered;
        });
    }
    ASSERT_TRUE(DrainUntil([&] { return delivered == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(bodies[static_cast<std::size_t>(i)], "i=" + std::to_string(i) + "\n");
    }
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(WebClientTest, DestroyingClientWithHangingRequestsReturnsFastAndNeverCallsBack)
{
    auto client = std::make_unique<eng::WebClient>(m_queue);
    bool called = false;
    for (int i = 0; i < 2; ++i) {
        eng::WebRequest request;
        request.url = Url("/hang");
        // Longer than the test could wait, so the requests cannot end by their own timeout.
        request.timeout = 30s;
        client->Send(request, [&called](const eng::WebResponse&) { called = true; });
    }
    // Both requests must be held by the server first; otherwise the client might be destroyed
    // before anything is in transfer.
    ASSERT_TRUE(WaitForHangingRequests(2));
    EXPECT_EQ(client->InFlight(), 2u);

    const auto start = Clock::now();
    client.reset();
    // Shorter than the worker's idle wait of 1000 ms, so the test fails if the destructor does not
    // wake the thread.
    EXPECT_LT(Clock::now() - start, 150ms);
    // Cancelled transfers post nothing, so the queue is empty even before the drain.
    EXPECT_EQ(m_queue.Pending(), 0u);
    m_queue.Drain();
    EXPECT_FALSE(called);
}

TEST_F(WebClientTest, DestroyingClientDropsAnswersStillWaitingInTheQueue)
{
    auto client = std::make_unique<eng::WebClient>(m_queue);
    bool called = false;
    eng::WebRequest request;
    request.url = Url("/echo");
    client->Send(request, [&called](const eng::WebResponse&) { called = true; });
    // Waits without draining, so the finished answer stays in the queue while the client is
    // destroyed.
    ASSERT_TRUE(WaitUntil([&] { return m_queue.Pending() == 1; }));

    client.reset();
    // The entry itself still runs and is counted, but it finds the client gone and drops the
    // callback.
    EXPECT_EQ(m_queue.Drain(), 1u);
    EXPECT_FALSE(called);
}

}  // namespace
