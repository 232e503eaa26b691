#pragma once

#include "game/sdk/AdsEnvironment.h"

#include "game/analytics/IAnalyticsService.h"

#include "game/core/LumenoConfig.h"
#include "game/core/RemoteGameConfig.h"

#include "platform/ads/SimulatedAdNetwork.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace adstest {

// Keeps every tracked event, in order.
class RecordingAnalytics final : public Services::Analytics::IAnalyticsService {
public:
    void RegisterEventHandler(std::shared_ptr<Services::Analytics::IAnalyticsEventHandler>) override {}

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& call : calls) {
            names.emplace_back(call.type.name);
        }
        return names;
    }
    int Count(std::string_view name) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [name](const auto& call) { return call.type.name == name; }));
    }
    template <class TEvent>
    const TEvent* Last() const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->type == Services::Analytics::AnalyticsEventType::Of<TEvent>()) {
                return static_cast<const TEvent*>(it->event.get());
            }
        }
        return nullptr;
    }

    std::vector<Services::Analytics::AnalyticsEventCall> calls;

protected:
    void Track(Services::Analytics::AnalyticsEventCall call) override { calls.push_back(std::move(call)); }
};

// An engine of its own with the clock driven by hand, the SDK object, a
// simulated ad network posting to this engine's queue, a recording analytics
// service, and the configuration the game reads.
class AdsRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Time::Reset();
        m_stderr = eng::Log::StderrEnabled();
        eng::Log::SetStderrEnabled(std::getenv("SDK_TEST_VERBOSE") != nullptr);
        SetConfig(nlohmann::json::object());
    }
    void TearDown() override
    {
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(m_stderr);
    }

    // Installs a configuration made of the defaults and this "game_config" object.
    static void SetConfig(const nlohmann::json& gameConfig)
    {
        auto config = std::make_shared<Game::Config::RemoteGameConfig>();
        config->Overlay(gameConfig);
        Game::Config::LumenoConfig::SetCurrent(config);
    }

    Services::AdsEnvironment Environment()
    {
        Services::AdsEnvironment env;
        env.mediation = &network;
        env.analytics = &analytics;
        env.applovin = {"test-key", "banner-unit", "inter-unit", "rewarded-unit"};
        return env;
    }

    // Frames of 0.1 s until the predicate holds (at most maxFrames).
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 100)
    {
        return engine.RunUntil(predicate, maxFrames, 0.1);
    }

    // The SDKs outlive the world, whose components borrow them.
    eng::MainThreadQueue queue;
    Platform::SimulatedAdNetwork network{Platform::SimulatedAdNetwork::Options{}, queue};
    RecordingAnalytics analytics;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    eng::Engine engine{world, routines, tweens, queue};
    eng::SceneObject& sdkObject = world.CreateObject("Lumeno");
    bool m_stderr = true;
};

}  // namespace adstest
