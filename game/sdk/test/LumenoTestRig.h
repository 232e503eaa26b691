/*
 * Gives a test a private engine and SDK environment and takes it down again. Create gathers the
 * fixture's fakes into a service set, building a backend client if there is none yet, and
 * RunUntilInitialized then turns frames until the SDK is published. A packaged configuration or a
 * custom client therefore has to be prepared before Create. The current clock, log switch, SDK
 * settings and app-event state outlive a fixture, so SetUp and TearDown reset them around each
 * test.
 */
#pragma once

#include "game/sdk/Lumeno.h"
#include "game/sdk/Orlenta.h"

#include "game/analytics/NoGameFacts.h"

#include "game/core/LumenoConfig.h"

#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/backend/FakeBackendPlugin.h"
#include "platform/watchdog/FakeAnrWatchdog.h"

#include "TempDir.h"

#include "eng/app/AppEvents.h"
#include "eng/app/Engine.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/net/WebClient.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace lumenotest {

using namespace std::chrono_literals;

using Game::Analytics::NoGameFacts;

// An engine of its own with a hand-driven wall clock, an in-memory store,
// recording SDKs and a backend client that runs offline unless a
// configuration address is given.
class LumenoRig : public ::testing::Test {
protected:
    // The log's earlier stderr setting is remembered for TearDown. Setting SDK_TEST_VERBOSE to any
    // value, even an empty one, leaves stderr logging on.
    void SetUp() override
    {
        eng::Time::Reset();
        eng::AppEvents::ResetState();
        eng::Clock::SetCurrent(&clock);
        m_stderr = eng::Log::StderrEnabled();
        eng::Log::SetStderrEnabled(std::getenv("SDK_TEST_VERBOSE") != nullptr);
        Services::Lumeno::SetSettings(Services::LumenoSettings{});
        store.OpenInMemory();
        std::filesystem::create_directories(packaged());
    }
    // Order matters: scene objects go before the client they were given a raw pointer to, and the
    // current clock is unset before the fixture's clock member dies.
    void TearDown() override
    {
        world.Clear();
        orlenta.reset();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        Services::Lumeno::SetSettings(std::nullopt);
        eng::Clock::SetCurrent(nullptr);
        eng::AppEvents::ResetState();
        eng::Log::SetStderrEnabled(m_stderr);
    }

    std::filesystem::path packaged() const { return dataDir / "packaged"; }

    // The packaged configuration the offline client applies.
    void PackageConfig(const std::string& document) const
    {
        // The file name carries the game id and version from MakeOrlenta's options and must change
        // with them. A failed assertion here ends only this helper, not the calling test.
        ASSERT_TRUE(eng::WriteFileAtomically(packaged() / "GameConfig_pinbloom_1.0.0", document));
    }

    // Replaces an earlier client, so references to that one become invalid.
    Services::Orlenta& MakeOrlenta(const std::string& configUrl = {})
    {
        Services::Orlenta::Options options;
        options.dataFolder = dataDir.Path();
        options.packagedConfigFolder = packaged();
        options.gameId = "pinbloom";
        options.appVersion = "1.0.0";
        options.settings.configUrl = configUrl;
        options.settings.accessToken = "test-token";
        options.configTimeout = 300ms;
        options.allowLoopbackHttp = true;
        auto fake = std::make_unique<Platform::FakeBackendPlugin>();
        // The raw pointer is taken before ownership moves to the client, and is valid only while
        // that client lives.
        plugin = fake.get();
        orlenta = std::make_unique<Services::Orlenta>(std::move(options), std::move(fake), web, world, queue);
        return *orlenta;
    }

    // Hands out non-owning pointers to fixture members, so the SDK object must be gone before they
    // are.
    Services::LumenoServices SdkServices()
    {
        if (!orlenta) {
            MakeOrlenta();
        }
        Services::LumenoServices services;
        services.orlenta = orlenta.get();
        services.queue = &queue;
        services.analyticsSdk = &analyticsSdk;
        services.attribution = &attribution;
        services.gameFacts = &facts;
        services.store = &store;
        services.watchdog = &watchdog;
        services.attributionAppToken = "test0token00";
        return services;
    }

    Services::Lumeno& Create() { return Services::Lumeno::CreateSdkObject(world, SdkServices()); }

    // Frames of 0.1 s until the SDK is published; a real request is waited on (bounded).
    bool RunUntilInitialized()
    {
        // The limit uses the real steady clock, because the manual clock stands still unless a
        // test advances it and would never reach a deadline.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!Services::Lumeno::Initialized() && std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame(0.1);
            if (queue.Pending() == 0) {
                // With nothing queued, a short real sleep gives a request on another thread time
                // to finish.
                std::this_thread::sleep_for(1ms);
            }
        }
        return Services::Lumeno::Initialized();
    }

    // Backend "game_start" events with their session numbers.
    std::vector<std::string> GameStarts() const
    {
        std::vector<std::string> found;
        for (const auto& event : plugin->Events()) {
            if (event.eventName == "game_start") {
                // Keeps the context from the key to its end, such as session_nr":"1"} for the
                // first session. A context without the key would make substr throw.
                found.push_back(event.context.substr(event.context.find("session_nr")));
            }
        }
        return found;
    }

    // Members are destroyed in reverse order, so the client goes before the web client, queue and
    // world it was built with, and the engine before its own world and queue.
    pbtest::TempDir dataDir;
    eng::ManualClock clock{eng::FromUnixSeconds(1'800'000'000)};
    eng::SettingsStore store;
    Platform::RecordingAnalyticsSdk analyticsSdk;
    Platform::RecordingAttributionSdk attribution;
    Platform::FakeAnrWatchdog watchdog;
    NoGameFacts facts;
    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    eng::Engine engine{world, routines, tweens, queue};
    eng::WebClient web{queue};
    std::unique_ptr<Services::Orlenta> orlenta;
    // Not owned; null until MakeOrlenta has run.
    Platform::FakeBackendPlugin* plugin = nullptr;
    bool m_stderr = true;
};

}  // namespace lumenotest
