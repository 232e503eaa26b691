// A scripted headless first start of the whole game on recording stand-ins
// (and one screen opened and closed):
// what reaches the analytics service, the backend and the attribution SDK,
// in order, compared with a reference transcript. Set
// PINBLOOM_UPDATE_TRANSCRIPT=1 to rewrite the reference after an intended change.

#include "GameBootScenario.h"

#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/IRewardedAdsGate.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LoaderData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/sdk/GameAds.h"
#include "game/sdk/Lumeno.h"

#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/backend/FakeBackendPlugin.h"
#include "platform/watchdog/FakeAnrWatchdog.h"

#include "TempDir.h"

#include "eng/app/AppPaths.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

const std::filesystem::path kReference = std::filesystem::path(PINBLOOM_ASSETS_DIR).parent_path() /
                                         "app/boot/test/data/first_start_transcript.txt";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Values that change from run to run (times measured on the wall clock,
// random ids) are shown by kind only.
std::string Describe(const Platform::AnalyticsParameter& parameter)
{
    static const std::vector<std::string> kVarying = {"duration", "time", "realtime"};
    std::ostringstream out;
    out << parameter.name << '=';
    if (std::holds_alternative<double>(parameter.value)) {
        for (const std::string& varying : kVarying) {
            if (parameter.name.find(varying) != std::string::npos) {
                out << "d:*";
                return out.str();
            }
        }
        out << "d:" << std::get<double>(parameter.value);
    } else if (std::holds_alternative<std::int64_t>(parameter.value)) {
        out << "i:" << std::get<std::int64_t>(parameter.value);
    } else {
        out << "s:" << std::get<std::string>(parameter.value);
    }
    return out.str();
}

class FirstStartTranscriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::AppPaths::SetReadOnlyDataPath(PINBLOOM_ASSETS_DIR);
    }
    void TearDown() override
    {
        eng::AppPaths::SetReadOnlyDataPath({});
        eng::Log::SetStderrEnabled(true);
    }

    pbtest::TempDir m_data;
};

TEST_F(FirstStartTranscriptTest, AScriptedFirstStartReportsWhatTheReferenceSays)
{
    eng::LogCapture log;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = m_data.Path();
    options.consent.userAccepts = false;
    pbtest::GameBootScenario scenario(options);
    ASSERT_TRUE(scenario.Start());
    Platform::FakeBackendPlugin& backendCalls = *scenario.platforms().backend;
    Platform::RecordingAnalyticsSdk& analyticsCalls = *scenario.platforms().analytics;
    Platform::RecordingAttributionSdk& attributionCalls = *scenario.platforms().attribution;

    // Ten seconds of frames, then the player opens the settings screen and closes it.
    scenario.RunFrames(600);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::SETTINGS_LAYOUT,
                                                                 true);
    scenario.RunFrames(1);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(Core::Menu::LayoutNames::SETTINGS_LAYOUT,
                                                                 false);
    scenario.RunFrames(1);

    EXPECT_TRUE(Services::Lumeno::Initialized());
    EXPECT_FALSE(Core::Startup::LoaderData::IsFirstGameStart());

    std::ostringstream transcript;
    for (const auto& event : analyticsCalls.Events()) {
        transcript << "analytics " << event.name;
        for (const auto& parameter : event.parameters) {
            transcript << ' ' << Describe(parameter);
        }
        transcript << '\n';
    }
    for (const auto& event : backendCalls.Events()) {
        transcript << "backend " << event.eventName << " level=" << event.level << " stage=" << event.stage
                   << " context=" << event.context << '\n';
    }
    for (const auto& event : attributionCalls.Events()) {
        transcript << "attribution " << event.token << '\n';
    }

    const char* update = std::getenv("PINBLOOM_UPDATE_TRANSCRIPT");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(kReference.parent_path());
        std::ofstream(kReference) << transcript.str();
    }
    EXPECT_EQ(transcript.str(), ReadFile(kReference));
    scenario.Stop();
}

// The permission to notify is asked when the game modules are loaded and on
// every entry into the gameplay state; a configuration that waits for the
// first plant holds it back until the player's level + 1 passes 5.
TEST_F(FirstStartTranscriptTest, EnteringGameplayAsksForThePermissionToNotify)
{
    constexpr std::string_view kAsked = "asking for the permission to notify";
    constexpr std::string_view kHeldBack = "the permission to notify is asked after the first plant";
    eng::LogCapture log;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = m_data.Path();
    pbtest::GameBootScenario scenario(options);
    ASSERT_TRUE(scenario.Start());
    scenario.RunFrames(600);
    ASSERT_TRUE(Core::GlobalManager::GlobalManager::GetModule<Core::GameStates::GameStatesModule>()
                    ->IsGameplayState());
    EXPECT_EQ(log.Count(kAsked), 2u);

    using Events::GameStateEvents::GameStateEvents;
    // Back from the greenhouse.
    auto enterGameplayAgain = [&scenario] {
        GameStateEvents::SendEnterGalleryStateEvent();
        scenario.RunFrames(60);
        GameStateEvents::SendEnterGameplayStateEvent();
        scenario.RunFrames(60);
    };
    enterGameplayAgain();
    EXPECT_EQ(log.Count(kAsked), 3u);

    auto waiting = std::make_shared<Game::Config::LumenoConfig>(Game::Config::LumenoConfig::Current());
    waiting->requestNotificationsAuthorizationAfterFirstPlant = true;
    Game::Config::LumenoConfig::SetCurrent(waiting);
    Game::Data::PlayerData& profile = Core::Modules::DataModule()->PlayerData();
    for (const int level : {4, 5}) {
        profile.SetUserLevel(level);
        log.Clear();
        enterGameplayAgain();
        EXPECT_EQ(log.Count(kAsked), level == 5 ? 1u : 0u) << level;
        EXPECT_EQ(log.Count(kHeldBack), level == 5 ? 0u : 1u) << level;
    }
    scenario.Stop();
    Game::Config::LumenoConfig::SetCurrent(nullptr);
}

// The screens' rewarded buttons ask the core's gate: the running game puts
// the ads module there, so a rewarded view reaches the simulated network and
// pays, and the gate is gone with the game.
TEST_F(FirstStartTranscriptTest, TheRewardedButtonsReachTheSdksAdvertisements)
{
    using Core::Ads::RewardedAdsGate;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = m_data.Path();
    {
        pbtest::GameBootScenario scenario(options);
        ASSERT_TRUE(scenario.Start());
        scenario.RunFrames(600);
        ASSERT_NE(RewardedAdsGate::Gate(), nullptr);
        ASSERT_TRUE(RewardedAdsGate::IsRewardedAdReady());
        std::vector<bool> results;
        RewardedAdsGate::Gate()->ShowRewardedAd(Game::Ads::GameAds::AD_REWARDED_SKIP_LEVEL,
                                                [&](bool success) { results.push_back(success); });
        scenario.RunFrames(600);
        EXPECT_EQ(results, std::vector<bool>{true});
        scenario.Stop();
    }
    EXPECT_EQ(RewardedAdsGate::Gate(), nullptr);
}

// The window build on the recording stand-ins: the screens go up once and
// down at Detach, and the watchdog hears one heartbeat per frame.
TEST_F(FirstStartTranscriptTest, TheRecordingSetGetsTheHeartbeatAndTheScreens)
{
    pbtest::GameBootScenario::Options options;
    options.dataFolder = m_data.Path();
    options.window = true;
    pbtest::GameBootScenario scenario(options);
    ASSERT_TRUE(scenario.Start());
    const auto screens = scenario.platforms().screens;
    EXPECT_EQ(screens->installs, 1);
    EXPECT_TRUE(screens->up);
    scenario.RunFrames(30);
    EXPECT_EQ(scenario.platforms().watchdog->heartbeats, 30);
    scenario.game().Detach();
    EXPECT_FALSE(screens->up);
    scenario.RunFrames(1);
    EXPECT_EQ(scenario.platforms().watchdog->heartbeats, 30);
    scenario.Stop();
    EXPECT_EQ(screens->installs, 1);
}

}  // namespace
