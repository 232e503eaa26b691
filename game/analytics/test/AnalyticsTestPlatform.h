/*
 * Supplies the fake platform the analytics tests run on. Each fake implements one interface of the
 * code under test, answers queries from fields the tests set, and keeps what it was told as text
 * or records. TestPlatform owns the fakes and installs them as the current platform for its
 * lifetime, so a test creates it first, runs the code and then reads the recordings. The backend
 * and Lumeno fakes lock their lists, because events can arrive from several threads. Describe
 * turns event parameters into text for comparison.
 */
#pragma once

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"

#include "eng/core/Log.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <string>
#include <vector>

namespace analyticstest {

// Starts uninitialised, the state in which events have to wait. The flag and the clock are atomic,
// so a test may change them while another thread reads them.
class FakeLumeno final : public Services::Analytics::ILumenoServices {
public:
    bool IsInitialized() const override { return initialized.load(); }
    void Log(std::string_view message) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(message);
    }
    std::string CampaignTypeName() const override { return "Organic"; }
    double RealtimeSinceStartup() const override { return realtime.load(); }
    std::string AttributionAppToken() const override { return "test0token00"; }
    std::string MediationCountryCode() const override { return "ZZ"; }

    // Returns a copy made under the lock, so the caller can loop over it while further lines are
    // added.
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    std::atomic<bool> initialized{false};
    std::atomic<double> realtime{0.0};

private:
    // Mutable because the const reader has to lock it as well.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Records every backend call as one text: "SendEvent game_start {...}",
// "LevelStart 8", "LevelComplete 8 <context>", "SendAttribution a|b|...".
class FakeOrlenta final : public Services::Analytics::IOrlentaClient {
public:
    bool IsDebugDevice() const override { return debugDevice.load(); }
    void SendEvent(std::string_view eventName, std::string_view context) override
    {
        // An empty context still leaves the separating space at the end, and expected texts must
        // include it.
        Add(eng::Str("SendEvent ", eventName, " ", context));
    }
    void LevelStart(int level) override { Add(eng::Str("LevelStart ", level)); }
    void LevelComplete(int level, std::string_view context) override
    {
        Add(eng::Str("LevelComplete ", level, " ", context));
    }
    void LevelFail(int level, std::string_view context) override
    {
        Add(eng::Str("LevelFail ", level, " ", context));
    }
    void SoftIncome(int amount, int total, std::string_view place) override
    {
        Add(eng::Str("SoftIncome ", amount, " ", total, " ", place));
    }
    void SoftOutcome(int amount, int total, std::string_view place) override
    {
        Add(eng::Str("SoftOutcome ", amount, " ", total, " ", place));
    }
    void HardIncome(int amount, int total, std::string_view place) override
    {
        Add(eng::Str("HardIncome ", amount, " ", total, " ", place));
    }
    void HardOutcome(int amount, int total, std::string_view place) override
    {
        Add(eng::Str("HardOutcome ", amount, " ", total, " ", place));
    }
    std::optional<std::string> Source() const override
    {
        std::lock_guard lock(m_mutex);
        return savedSource;
    }
    void SendAttribution(std::string_view source, std::string_view campaign, std::string_view creative,
                         std::string_view trackerToken, std::string_view externalDeviceId,
                         std::string_view adGroup) override
    {
        // Fields keep the order of the parameters and are not escaped, for example
        // "net|c_CPI_x|cr|tt|abcd-1234|g" with the ad group last.
        Add(eng::Str("SendAttribution ", source, "|", campaign, "|", creative, "|", trackerToken, "|",
                     externalDeviceId, "|", adGroup));
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Empties the call list but leaves debugDevice and savedSource as the test set them.
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    std::atomic<bool> debugDevice{false};
    // What Source() returns; set before the code under test runs.
    std::optional<std::string> savedSource;

private:
    // The recording calls all pass through here, so the order of the list is the order in which
    // threads obtained the lock.
    void Add(std::string call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// Plain fields without a lock, unlike the two fakes above, so tests must not change them while
// another thread may be reading.
class FakeFacts final : public Game::Analytics::IGameFacts {
public:
    int UserLevel() const override { return userLevel; }
    double SoftCurrency() const override { return softCurrency; }
    int HardCurrency() const override { return hardCurrency; }
    std::string CurrentRoomId() const override { return roomId; }
    bool IsPayer() const override { return payer; }
    std::string LoadedLevelName() const override { return loadedLevel; }
    int ChallengeLevelMonth() const override { return challengeMonth; }
    int ChallengeLevelIndexForAnalytics() const override { return challengeIndex; }
    std::optional<Game::Analytics::LevelType> CurrentLevelType() const override { return levelType; }
    std::optional<int> LevelCompleteCounter() const override { return completeCounter; }

    int userLevel = 0;
    double softCurrency = 0.0;
    int hardCurrency = 0;
    std::string roomId;
    bool payer = false;
    std::string loadedLevel;
    int challengeMonth = 0;
    int challengeIndex = 0;
    // Tests set this or completeCounter to nullopt to act out a game without a current level or
    // level controller. The defaults describe a normal level with a count of zero.
    std::optional<Game::Analytics::LevelType> levelType = Game::Analytics::LevelType::Normal;
    std::optional<int> completeCounter = 0;
};

// A platform of fakes, installed as the current one while it lives.
struct TestPlatform {
    // Passes on the address of a member, which is why copying is forbidden: a copy's platform
    // would not be the installed one, and its destructor would still clear the current platform.
    TestPlatform() { Services::Analytics::AnalyticsPlatform::SetCurrent(&platform); }
    // Runs before the members are destroyed, so the current platform never points at dead fakes.
    // It resets to null rather than to an earlier platform, so two of these must not overlap.
    ~TestPlatform() { Services::Analytics::AnalyticsPlatform::SetCurrent(nullptr); }
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    FakeLumeno lumeno;
    FakeOrlenta orlenta;
    Platform::RecordingAnalyticsSdk analytics;
    Platform::RecordingAttributionSdk attribution;
    FakeFacts facts;
    // Has to stay the last member: it refers to the fakes above, and members are built in
    // declaration order and destroyed in reverse.
    Services::Analytics::AnalyticsPlatform platform{lumeno, orlenta, analytics, attribution, facts};
};

// Gives the shortest text that reads back as the same value, so 0.5 stays "0.5". Such a text needs
// at most 24 characters, which fits the buffer. to_chars writes no terminator, hence the end
// pointer.
inline std::string Number(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    return std::string(buffer, end);
}

// "name=s:text", "name=i:7", "name=d:0.5", joined by ", ".
inline std::string Describe(const std::vector<Platform::AnalyticsParameter>& parameters)
{
    std::string out;
    for (const Platform::AnalyticsParameter& parameter : parameters) {
        if (!out.empty()) {
            out += ", ";
        }
        out += parameter.name + "=";
        // Alternatives are picked by position: 0 is text, 1 an integer, 2 a double. Reordering the
        // variant would give wrong prefixes or fail to compile, and a new fourth alternative would
        // make the last branch throw.
        if (const auto* text = std::get_if<0>(&parameter.value)) {
            out += "s:" + *text;
        } else if (const auto* integer = std::get_if<1>(&parameter.value)) {
            out += "i:" + std::to_string(*integer);
        } else {
            out += "d:" + Number(std::get<2>(parameter.value));
        }
    }
    return out;
}

}  // namespace analyticstest
