/*
 * Follows the backend client through its life: start, events, pings, time away from the app,
 * advertising lookup, saved settings and attribution. Most tests start a client with no
 * configuration address, drive it by frames and read what reached the fake plugin. Events sent
 * before the client is initialized are lost, while attribution and conversion data are held until
 * then. Several tests start clients one after another on the same data folder to see what a
 * restart keeps.
 */
#include "SdkTestRig.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <vector>

namespace {

using Services::Orlenta;

class OrlentaTest : public sdktest::SdkRig {
protected:
    // Returns copies in the order sent, so a result stays usable while later frames record more
    // events; call it again to see those.
    std::vector<Platform::BackendEventArgs> EventsNamed(const std::string& name) const
    {
        std::vector<Platform::BackendEventArgs> found;
        for (const auto& event : plugin->Events()) {
            if (event.eventName == name) {
                found.push_back(event);
            }
        }
        return found;
    }
    static std::size_t Samples(const std::string& fps)
    {
        // Counts commas and adds one, so "[60,60,60]" has two commas and gives 3. The empty list
        // needs its own case, as it would otherwise count as 1.
        return fps == "[]" ? 0 : static_cast<std::size_t>(std::count(fps.begin(), fps.end(), ',') + 1);
    }
};

TEST_F(OrlentaTest, EventsCarryTheClientStateAndNeverTheToken)
{
    auto client = Start(BaseOptions());
    EXPECT_EQ(client->CurrentState(), Orlenta::State::Initializing);
    client->LevelStart(3);  // before Initialized: dropped
    ASSERT_TRUE(RunUntilInitialized(*client));

    client->LevelStart(7);
    client->SoftIncome(10, 110, "shop");
    client->HardOutcome(2, 5, "say \"hi\"");
    const auto events = plugin->Events();
    // One app_start and the three calls made after initialization. A fifth event would mean that
    // the early LevelStart(3) had been kept.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].eventName, "app_start");
    EXPECT_EQ(events[1].eventName, "level_start");
    EXPECT_EQ(events[1].level, 7);
    EXPECT_EQ(events[2].eventName, "soft_income");
    // The income call names no level; the event takes it from the level_start before it.
    EXPECT_EQ(events[2].level, 7);
    EXPECT_EQ(events[2].stage, 0);
    EXPECT_EQ(events[2].context, R"({"amount":10,"total":110,"place":"shop"})");
    // A place with a quote still gives valid JSON.
    EXPECT_EQ(nlohmann::json::parse(events[3].context).at("place"), "say \"hi\"");
    EXPECT_EQ(events[2].deviceId, client->DeviceId());
    EXPECT_EQ(events[2].appVersion, "1.0.0");
    EXPECT_EQ(events[2].os, "Linux test");
    for (const auto& event : events) {
        // Pointers avoid copying the four texts, and stay valid because the events vector is not
        // changed in the loop.
        for (const std::string* text : {&event.context, &event.deviceId, &event.source, &event.campaign}) {
            EXPECT_EQ(text->find("test-token"), std::string::npos);
        }
    }
    const auto& calls = plugin->Calls();
    ASSERT_GE(calls.size(), 2u);
    // The order matters: the advertising lookup comes before the backend is initialised.
    EXPECT_EQ(calls[0].name, "DetermineAdvertisingInfo");
    EXPECT_EQ(calls[1].name, "Init");
    EXPECT_EQ(calls[1].gameId, "pinbloom");
    // The level survives in the settings file.
    const auto saved = nlohmann::json::parse(eng::ReadFile(data() / "OrlentaSettings.json").value_or("{}"));
    EXPECT_EQ(saved.value("level", 0), 7);
}

TEST_F(OrlentaTest, PingSendsNineteenSamplesFirstThenTwentyAndFlushesAtALevelStart)
{
    auto client = Start(BaseOptions());
    ASSERT_TRUE(RunUntilInitialized(*client));
    // At 60 frames a second this is 20.5 seconds. The extra half second keeps the checks away from
    // the moment a sample or ping falls due.
    engine.RunFrames(60 * 20 + 30);
    auto pings = EventsNamed("ping");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(Samples(pings[0].fps), 19u);
    EXPECT_EQ(pings[0].context, "");
    engine.RunFrames(60 * 20);
    pings = EventsNamed("ping");
    ASSERT_EQ(pings.size(), 2u);
    // The next 1,200 frames are 20 full seconds at one sample a second, one sample more than the
    // first ping had.
    EXPECT_EQ(Samples(pings[1].fps), 20u);
    EXPECT_NE(pings[1].fps.find("60"), std::string::npos);

    engine.RunFrames(60 * 3);
    // Three samples have been gathered since the last ping, and the level change must send them
    // without waiting for twenty.
    client->LevelStart(4);
    engine.RunFrames(60);
    pings = EventsNamed("ping");
    ASSERT_EQ(pings.size(), 3u);
    EXPECT_EQ(Samples(pings[2].fps), 3u);
    // The samples were taken before level 4 began, so the ping carries the old level 0 and not the
    // new one.
    EXPECT_EQ(pings[2].level, 0);
    EXPECT_EQ(pings[2].stage, 0);
}

TEST_F(OrlentaTest, ReturningAfterTwoMinutesAwayStartsTheBackendAgain)
{
    // A clock moved by hand lets two minutes pass at once and makes the boundary exact to the
    // second.
    eng::ManualClock clock(eng::FromUnixSeconds(1'700'000'000));
    eng::Clock::SetCurrent(&clock);
    auto client = Start(BaseOptions());
    ASSERT_TRUE(RunUntilInitialized(*client));
    // Drops the calls made during the start, so what remains was caused by coming back.
    plugin->ClearCalls();

    client->OnFocusChanged(false);
    // One second short of the limit, so the return must do nothing.
    clock.Advance(std::chrono::seconds(119));
    client->OnFocusChanged(true);
    EXPECT_TRUE(plugin->Calls().empty());

    client->OnPauseChanged(true);
    // Exactly 120 seconds is already enough. This time the app leaves by pause and returns by
    // focus, so the two signals have to work together.
    clock.Advance(std::chrono::seconds(120));
    client->OnFocusChanged(true);
    ASSERT_EQ(plugin->Calls().size(), 2u);
    EXPECT_EQ(plugin->Calls()[0].name, "Init");
    EXPECT_EQ(plugin->Calls()[1].event.eventName, "app_start");
    // The client goes first, while the clock is still in place; the clock is a local object and
    // must not stay current after this test.
    client.reset();
    eng::Clock::SetCurrent(nullptr);
}

TEST_F(OrlentaTest, AStuckAdvertisingLookupDelaysTheStartByItsTimeOutOnly)
{
    eng::LogCapture log;
    // Exact frame counts replace RunUntilInitialized here, because the test is about when the
    // state changes.
    auto client = Start(BaseOptions(), "never", -1);
    engine.RunFrames(60 * 2);
    // Still waiting after 120 frames, or 2 seconds, and done after 240, or 4 seconds, so the
    // time-out has to fall between the two.
    EXPECT_EQ(client->CurrentState(), Orlenta::State::Initializing);
    engine.RunFrames(60 * 2);
    EXPECT_EQ(client->CurrentState(), Orlenta::State::Initialized);
    // The id handed to the fake must not turn up, since the lookup was given up.
    EXPECT_EQ(client->DeviceIdfa(), "");
    EXPECT_TRUE(log.Contains("advertising id lookup did not end in time"));
}

TEST_F(OrlentaTest, DeviceIdIsKeptPerInstallAndABadFileIsSetAside)
{
    const auto file = data() / "OrlentaSettings.json";
    std::string firstId;
    {
        auto client = Start(BaseOptions());
        // The id is available right after the start, before the client is initialized.
        firstId = client->DeviceId();
        EXPECT_TRUE(Services::OrlentaSavedSettings::IsValidDeviceId(firstId));
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // A second client on the same folder must read the stored id back; the temporary lives until
    // the comparison is done.
    EXPECT_EQ(Start(BaseOptions())->DeviceId(), firstId);

    // An id that would break the request query is replaced.
    ASSERT_TRUE(eng::WriteFileAtomically(file, R"({"deviceId":"a&b=c","campaign":"spring"})"));
    {
        auto client = Start(BaseOptions());
        EXPECT_TRUE(Services::OrlentaSavedSettings::IsValidDeviceId(client->DeviceId()));
        // Only the bad id is replaced; the other values in the same file survive.
        EXPECT_EQ(client->SavedSettings().campaign, "spring");
    }
    // An unreadable or empty file is kept aside, under the one naming, with a word.
    for (const std::string bytes : {"{not json", ""}) {
        SCOPED_TRACE(bytes);
        eng::LogCapture log;
        ASSERT_TRUE(eng::WriteFileAtomically(file, bytes));
        // The file set aside in the first round is still there in the second, so the folder is
        // listed beforehand and only a new name counts.
        std::vector<std::filesystem::path> before;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            before.push_back(entry.path());
        }
        auto client = Start(BaseOptions());
        EXPECT_TRUE(
            log.Contains("Orlenta save file was invalid! Moved it aside as OrlentaSettings.json.corrupt-"));
        std::filesystem::path aside;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            // The name ends in a date and time to the second. The optional number at the end
            // allows for two files set aside within the same second.
            if (std::find(before.begin(), before.end(), entry.path()) == before.end() &&
                std::regex_match(entry.path().filename().string(),
                                 std::regex(R"(OrlentaSettings\.json\.corrupt-\d{8}-\d{6}(-\d+)?)"))) {
                aside = entry.path();
            }
        }
        ASSERT_FALSE(aside.empty());
        // The bytes must be kept unchanged. The fallback "?" keeps an unreadable file from passing
        // for the empty one.
        EXPECT_EQ(eng::ReadFile(aside).value_or("?"), bytes);
        EXPECT_TRUE(Services::OrlentaSavedSettings::IsValidDeviceId(client->DeviceId()));
    }
}

TEST_F(OrlentaTest, AttributionAndConversionWaitForTheClientThenLandInTheSettings)
{
    auto client = Start(BaseOptions());
    client->SendAttribution("net", "camp", "cre", "trk", "ext", "group");
    // Sent after the attribution on purpose: both are held until the client is ready, and the
    // conversion values then overwrite some of the attribution's.
    client->SendConversionData(nlohmann::json{{"af_status", "Organic"}, {"media_source", "x"}}, "raw-data");
    EXPECT_TRUE(EventsNamed("conversion_data").empty());
    ASSERT_TRUE(RunUntilInitialized(*client));

    // The tracker and group come from the attribution and are untouched by the conversion data.
    EXPECT_EQ(client->SavedSettings().tracker, "trk");
    EXPECT_EQ(client->SavedSettings().sourceAppId, "group");
    // An organic install puts "Organic" into source, campaign and creative, replacing "net",
    // "camp" and "cre"; the media_source of "x" is not used.
    EXPECT_EQ(client->SavedSettings().source, "Organic");
    EXPECT_EQ(client->SavedSettings().creative, "Organic");
    ASSERT_EQ(EventsNamed("conversion_data").size(), 1u);
    EXPECT_EQ(EventsNamed("conversion_data")[0].context, "raw-data");
    const auto saved = EventsNamed("conversion_data_saved");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(saved[0].context).at("campaign"), "Organic");

    client->SendConversionData(
        nlohmann::json{{"af_status", "Non-organic"}, {"campaign", "c2"}, {"adset", "s"}}, "");
    // A non-organic install with no media_source gets "Unknown" as its source, while the creative
    // is taken from "adset".
    EXPECT_EQ(client->SavedSettings().source, "Unknown");
    EXPECT_EQ(client->SavedSettings().campaign, "c2");
    EXPECT_EQ(client->SavedSettings().creative, "s");
}

}  // namespace
