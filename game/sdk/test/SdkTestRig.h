/*
 * Gives the SDK tests a real HTTP server on loopback and a fixture that holds everything a backend
 * client needs. ConfigServer runs on a thread of its own, records the last request under a mutex
 * and lets the test's handler write the answer. SdkRig builds options and clients on a temporary
 * folder, with a fake plugin that records events, and drives them by simulated frames. Tests
 * create the server before the client, so the client is destroyed first.
 */
#pragma once

#include "game/sdk/Orlenta.h"

#include "platform/backend/FakeBackendPlugin.h"

#include "TempDir.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/net/WebClient.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sdktest {

using namespace std::chrono_literals;

// A configuration server on loopback. The handler decides each answer; a
// handler may call Hold() to stall until the server shuts down.
class ConfigServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Returns with the port known and, in the normal case, the server already running, so Url()
    // can be used straight away.
    explicit ConfigServer(Handler handler) : m_handler(std::move(handler))
    {
        // One request per connection, so no idle connection is kept open when the server has to
        // stop.
        m_server.set_keep_alive_max_count(1);
        // The pattern matches any path, so a wrong path is recorded for the test to compare and
        // not answered with 404.
        m_server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Released before the handler is called: Hold() locks the same mutex, which is not
                // recursive, and would otherwise block forever.
                std::lock_guard lock(m_mutex);
                ++requests;
                path = req.path;
                params = req.params;
                authorization = req.get_header_value("Authorization");
            }
            m_handler(req, res);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the listening thread, for at most five seconds, so that requests and the
        // destructor's stop() meet a running server.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~ConfigServer()
    {
        {
            // Set under the mutex, so a handler just about to wait cannot miss the change.
            // Handlers are released before the server is stopped, as the join below would
            // otherwise wait for them.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_released_cv.notify_all();
        m_server.stop();
        m_thread.join();
    }
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Blocks the calling handler until the server is destroyed.
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        // Waiting gives up the mutex, so the destructor can set the flag. The ten seconds bound
        // the stall if the server is kept alive longer.
        m_released_cv.wait_for(lock, 10s, [this] { return m_released; });
    }

    // Guards the request fields below and the release flag. Tests have to hold it too when they
    // read those fields.
    std::mutex m_mutex;
    int requests = 0;
    std::string path;
    httplib::Params params;
    std::string authorization;

private:
    Handler m_handler;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    bool m_released = false;
    std::condition_variable m_released_cv;
};

// An engine of its own, a temporary data folder and a packaged-config
// folder, and helpers to start a backend client on them.
class SdkRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_stderr = eng::Log::StderrEnabled();
        // Setting the variable to anything, even empty text, turns the output on, because only its
        // presence is tested.
        eng::Log::SetStderrEnabled(std::getenv("SDK_TEST_VERBOSE") != nullptr);
        std::filesystem::create_directories(packaged());
    }
    void TearDown() override { eng::Log::SetStderrEnabled(m_stderr); }

    std::filesystem::path data() const { return dataDir.Path(); }
    std::filesystem::path packaged() const { return dataDir / "packaged"; }

    // The default has no configuration address, so such a client works offline from its files.
    Services::Orlenta::Options BaseOptions(const std::string& configUrl = {}) const
    {
        Services::Orlenta::Options options;
        options.dataFolder = data();
        options.packagedConfigFolder = packaged();
        options.gameId = "pinbloom";
        options.appVersion = "1.0.0";
        options.deviceModel = "Desktop";
        options.deviceOS = "Linux test";
        options.settings.configUrl = configUrl;
        options.settings.accessToken = "test-token";
        // Short, so that a server that never answers costs a test only a fraction of a second.
        options.configTimeout = 300ms;
        // The test server speaks plain http, which is refused without this.
        options.allowLoopbackHttp = true;
        return options;
    }

    std::unique_ptr<Services::Orlenta> Start(Services::Orlenta::Options options, std::string idfa = {},
                                             int idfaFrames = 1)
    {
        auto fake = std::make_unique<Platform::FakeBackendPlugin>();
        fake->idfa = std::move(idfa);
        fake->advertisingLookupFrames = idfaFrames;
        // Taken before ownership moves into the client. It points at the plugin of the client
        // started last and must not be used once that client is destroyed.
        plugin = fake.get();
        auto client =
            std::make_unique<Services::Orlenta>(std::move(options), std::move(fake), web, world, queue);
        client->Init();
        return client;
    }

    // Runs frames of 1/60 s until the client is ready; the configuration
    // request is real, so this waits on it (bounded).
    bool RunUntilInitialized(Services::Orlenta& client)
    {
        // Measured in real time, unlike the frames, so a client that never gets ready fails the
        // test after ten seconds.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (client.CurrentState() != Services::Orlenta::State::Initialized &&
               std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame(1.0 / 60.0);
            // With nothing queued, a short sleep gives the network time to answer. Simulated time
            // still moves on by 1/60 s with each pass.
            if (queue.Pending() == 0) {
                std::this_thread::sleep_for(1ms);
            }
        }
        return client.CurrentState() == Services::Orlenta::State::Initialized;
    }

    // Members are destroyed in reverse order, so the web client and the engine go before the
    // queue, world and managers they refer to, and the folder goes last of these.
    pbtest::TempDir dataDir;
    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    eng::Engine engine{world, routines, tweens, queue};
    eng::WebClient web{queue};
    Platform::FakeBackendPlugin* plugin = nullptr;
    bool m_stderr = true;
};

}  // namespace sdktest
