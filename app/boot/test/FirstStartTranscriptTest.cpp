// A scripted headless first start of the whole game on recording stand-ins:
// what reaches the analytics service, the backend and the attribution SDK,
// in order, compared with a reference transcript. Set
// PINBLOOM_UPDATE_TRANSCRIPT=1 to rewrite the reference after an intended change.

#include "app/boot/GameComposition.h"
#include "app/boot/RecordingPlatforms.h"

#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/LoaderData.h"
#include "game/sdk/Lumeno.h"

#include "platform/analytics/DependencyStatus.h"
#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/backend/FakeBackendPlugin.h"

#include "TempDir.h"

#include "eng/app/AppPaths.h"
#include "eng/application/Application.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/scene/World.h"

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
    eng::ApplicationOptions options;
    options.headless = true;
    options.dataDir = m_data.Path().string();
    options.seed = 7;
    eng::Application app(options);
    ASSERT_TRUE(app.Start());
    app.AttachScreen(nullptr);

    Platform::FakeConsentSdk::Script consent;
    consent.userAccepts = false;
    Pinbloom::RecordingPlatforms platforms =
        Pinbloom::RecordingPlatforms::Make(eng::MainThreadQueue::Main(), consent);
    Platform::FakeBackendPlugin& backendCalls = *platforms.backend;
    Platform::RecordingAnalyticsSdk& analyticsCalls = *platforms.analytics;
    Platform::RecordingAttributionSdk& attributionCalls = *platforms.attribution;

    Pinbloom::BootOptions boot;
    boot.dataFolder = m_data.Path();
    boot.packagedConfigFolder = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
    Pinbloom::GameComposition game(boot, std::move(platforms.set));
    game.Boot(eng::World::Main());

    // Ten seconds of frames; the analytics SDK's dependency check answers
    // "available" in the frame after it was asked.
    for (int frame = 0; frame < 600; ++frame) {
        app.engine().RunFrame(1.0 / 60.0);
        analyticsCalls.CompleteDependencyCheck(Platform::DependencyStatus::Available);
    }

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

    game.Detach();
    app.Shutdown();
}

}  // namespace
