/*
 * Runs the desktop plugin against a real HTTP server on loopback and checks what reaches it, what
 * stays queued and when retries are due; a table test covers the address rules. Time is just a
 * number passed to Frame, so retry delays are tested without waiting for them. Frame calls Update
 * and then drains the main-thread queue until the answer has been handled. The server handles
 * posts on a thread of its own, so its records are guarded by a mutex.
 */
#include "platform/backend/DesktopBackendPlugin.h"

#include "platform/backend/ServiceUrlPolicy.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/net/WebClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A loopback collector that refuses the first `failuresLeft` posts with 500
// and records the event ids of every accepted post.
class Collector {
public:
    Collector()
    {
        // Each connection serves one request, so every post arrives on a connection of its own.
        m_server.set_keep_alive_max_count(1);
        m_server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            authorization = req.get_header_value("Authorization");
            ++posts;
            // A refused post counts in posts, but its events are not recorded, so accepted holds
            // just the events the server took.
            if (failuresLeft > 0) {
                --failuresLeft;
                res.status = 500;
                return;
            }
            const auto body = nlohmann::json::parse(req.body);
            for (const auto& event : body.at("events")) {
                ++accepted[event.at("event_id").get<std::string>()];
                names.push_back(event.at("event_name").get<std::string>());
            }
            res.status = 200;
        });
        // Binding comes before the thread starts, so Url() already has its port when the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // Gives the server thread up to 5 s to start, so that a test does not normally post to it
        // or stop it too early.
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~Collector()
    {
        // Makes listen_after_bind return; without it, join would wait forever.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/events"; }

    std::mutex m_mutex;
    int failuresLeft = 0;
    int posts = 0;
    std::string authorization;
    std::map<std::string, int> accepted;
    std::vector<std::string> names;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

class DesktopBackendPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_stderr = eng::Log::StderrEnabled();
        eng::Log::SetStderrEnabled(false);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(m_stderr); }

    Platform::DesktopBackendPlugin::Options OptionsFor(const std::string& url)
    {
        Platform::DesktopBackendPlugin::Options options;
        options.queueFile = dir / "backend-events.db";
        options.backendUrl = url;
        options.allowLoopbackHttp = true;
        // Small enough that a handful of events needs several posts.
        options.batchSize = 2;
        return options;
    }

    // One frame at the given real time; then, while a post is out, waits
    // (bounded) for its answer and drains it as the frame loop would.
    void Frame(Platform::DesktopBackendPlugin& plugin, double now)
    {
        plugin.Update(now);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (plugin.UploadInFlight() && std::chrono::steady_clock::now() < deadline) {
            // The answer is handled when this queue is drained, so sleeping without draining would
            // keep the upload in flight until the deadline.
            if (queue.Drain() == 0) {
                std::this_thread::sleep_for(1ms);
            }
        }
    }

    static Platform::BackendEventArgs Event(const std::string& name)
    {
        Platform::BackendEventArgs event;
        event.eventName = name;
        event.level = 3;
        event.context = R"({"amount":1})";
        return event;
    }

    pbtest::TempDir dir;
    // Declared before web, which is built on it: members are destroyed in reverse order, so the
    // client goes first.
    eng::MainThreadQueue queue;
    eng::WebClient web{queue};
    bool m_stderr = true;
};

TEST_F(DesktopBackendPluginTest, CollectorThatFailsAndRecoversGetsEveryEventExactlyOnce)
{
    Collector collector;
    collector.failuresLeft = 3;
    eng::LogCapture log;
    Platform::DesktopBackendPlugin plugin(OptionsFor(collector.Url()), web);
    plugin.Init("test-token", "pinbloom");
    for (const char* name : {"app_start", "level_start", "soft_income", "level_complete", "ping"}) {
        plugin.SendEvent(Event(name));
    }

    // Three refusals: retries wait 1, 2 and 4 s; nothing is removed meanwhile.
    double now = 0.0;
    // The post at 0 s is refused, so the next attempt is due at 1 s.
    Frame(plugin, now);
    EXPECT_DOUBLE_EQ(plugin.RetryDelaySeconds(), 1.0);
    Frame(plugin, now += 0.5);  // too early: no post
    EXPECT_EQ(collector.posts, 1);
    // The second refusal, at 1 s, doubles the delay to 2 s, so the next attempt is due at 3 s.
    Frame(plugin, now += 0.5);
    EXPECT_DOUBLE_EQ(plugin.RetryDelaySeconds(), 2.0);
    // The third refusal, at 3 s, doubles it again to 4 s, so the next attempt is due at 7 s.
    Frame(plugin, now += 2.0);
    EXPECT_DOUBLE_EQ(plugin.RetryDelaySeconds(), 4.0);
    EXPECT_EQ(plugin.Queue().Count(), 5u);
    EXPECT_EQ(log.Count("Backend event upload failed (HTTP 500)"), 3u);

    // Recovered: batches of two go out on successive frames until the queue is empty.
    for (int frame = 0; frame < 10 && plugin.Queue().Count() > 0; ++frame) {
        // The first step reaches 7 s, exactly when the last delay ends. A success clears the
        // delay, so the following frames can post at once.
        Frame(plugin, now += 4.0);
    }
    EXPECT_EQ(plugin.Queue().Count(), 0u);
    Frame(plugin, now += 10.0);  // nothing left: nothing posted again

    std::lock_guard lock(collector.m_mutex);
    // Three refused posts, then five events in batches of 2, 2 and 1.
    EXPECT_EQ(collector.posts, 3 + 3);
    EXPECT_EQ(collector.accepted.size(), 5u);
    for (const auto& [id, times] : collector.accepted) {
        // A count of 2 would mean that a batch was posted again after the server had accepted it.
        EXPECT_EQ(times, 1) << id;
    }
    EXPECT_EQ(collector.names, (std::vector<std::string>{"app_start", "level_start", "soft_income",
                                                         "level_complete", "ping"}));
    EXPECT_EQ(collector.authorization, "Bearer test-token");
}

TEST_F(DesktopBackendPluginTest, EventsWaitingAtQuitAreSentByTheNextRun)
{
    Collector collector;
    {
        // Without an address uploading stays off, so Frame has no answer to wait for and both
        // events remain in the file.
        Platform::DesktopBackendPlugin offline(OptionsFor(""), web);
        offline.Init("test-token", "pinbloom");
        offline.SendEvent(Event("app_start"));
        offline.SendEvent(Event("level_start"));
        Frame(offline, 100.0);
        EXPECT_EQ(offline.Queue().Count(), 2u);
    }
    // The token is never written with the events.
    const auto stored = eng::ReadFile(dir / "backend-events.db");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->find("test-token"), std::string::npos);

    Platform::DesktopBackendPlugin plugin(OptionsFor(collector.Url()), web);
    plugin.Init("test-token", "pinbloom");
    // Both events fit into one batch of 2, so a single frame empties the queue.
    Frame(plugin, 0.0);
    EXPECT_EQ(plugin.Queue().Count(), 0u);
    std::lock_guard lock(collector.m_mutex);
    EXPECT_EQ(collector.names, (std::vector<std::string>{"app_start", "level_start"}));
}

TEST_F(DesktopBackendPluginTest, RefusedConnectionKeepsEventsAndBacksOff)
{
    std::string url;
    {
        // The server stops at the end of this block, which leaves an address where it no longer
        // listens.
        Collector gone;
        url = gone.Url();
    }
    Platform::DesktopBackendPlugin plugin(OptionsFor(url), web);
    plugin.SendEvent(Event("app_start"));
    Frame(plugin, 0.0);
    EXPECT_EQ(plugin.Queue().Count(), 1u);
    // A connection that fails brings no 2xx code, so OnPosted backs off just as it does after an
    // HTTP 500.
    EXPECT_GT(plugin.RetryDelaySeconds(), 0.0);
}

TEST_F(DesktopBackendPluginTest, InsecureAddressKeepsEventsLocal)
{
    eng::LogCapture log;
    // OptionsFor allows loopback http, so it is the host, not the option, that gets this address
    // refused.
    auto options = OptionsFor("http://collector.example/events");
    Platform::DesktopBackendPlugin plugin(options, web);
    plugin.SendEvent(Event("app_start"));
    Frame(plugin, 0.0);
    EXPECT_FALSE(plugin.UploadInFlight());
    EXPECT_EQ(plugin.Queue().Count(), 1u);
    EXPECT_TRUE(log.Contains("must be an https address"));
}

TEST_F(DesktopBackendPluginTest, AdvertisingLookupEndsAfterTheConfiguredFrames)
{
    auto options = OptionsFor("");
    options.advertisingLookupFrames = 2;
    Platform::DesktopBackendPlugin plugin(options, web);
    plugin.DetermineAdvertisingInfo();
    EXPECT_TRUE(plugin.CheckIdfa());
    // The count goes from 2 to 1 here, and the next Update brings it to 0 and clears the flag. No
    // address is needed, as Update counts before it looks at uploading.
    plugin.Update(0.0);
    EXPECT_TRUE(plugin.CheckIdfa());
    plugin.Update(0.1);
    EXPECT_FALSE(plugin.CheckIdfa());
    EXPECT_EQ(plugin.Idfa(), "");
}

TEST(ServiceUrlPolicyTest, OnlyHttpsOrLoopbackHttpWhenAllowed)
{
    struct Case {
        const char* url;
        bool allowLoopback;
        bool expected;
    };
    const Case cases[] = {
        {"https://config.example.com", false, true},
        {"HTTPS://config.example.com/base", false, true},
        {"https://", false, false},
        {"http://config.example.com", true, false},
        {"http://127.0.0.1:8080/x", true, true},
        {"http://[::1]:8080", true, true},
        {"http://localhost", true, true},
        {"http://127.0.0.1:8080/x", false, false},
        {"http://127.0.0.1.evil.example/", true, false},
        {"http://127.0.0.1@evil.example/", true, false},
        {"ftp://config.example.com", true, false},
        {"https://config.example.com/a b", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::ServiceUrlPolicy::IsAllowed(c.url, c.allowLoopback), c.expected) << c.url;
    }
}

}  // namespace
