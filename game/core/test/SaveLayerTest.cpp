/*
 * Checks the save layer from the bottom up. SaveModule writes typed values to the settings store
 * without flushing, and the value objects on top of it keep a default, write only real changes,
 * flush them and notify. Dates have their own stored and ISO text forms, and SaveDataContainer
 * keeps whole JSON records, replacing unreadable ones with defaults. The store, logger and clock
 * are shared by the process, so the fixture swaps them in and restores them around each test.
 */
#include "game/core/ChannelLogger.h"
#include "game/core/DateTime.h"
#include "game/core/LocalDataHolder.h"
#include "game/core/PlayerPrefsBoolArray.h"
#include "game/core/PlayerPrefsBoolValue.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsFloatValue.h"
#include "game/core/PlayerPrefsIntIntDictionary.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/PlayerPrefsNonNegativeFloatValue.h"
#include "game/core/PlayerPrefsNonNegativeIntValue.h"
#include "game/core/PlayerPrefsStringValue.h"
#include "game/core/SaveDataContainer.h"
#include "game/core/SaveModule.h"

#include "RecordingLogger.h"
#include "TempDir.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Core::Save;
using Core::DateTime;
using Core::DateTimeKind;

namespace {

class SaveLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store().OpenInMemory();
        Core::Logger::ChannelLogger::SetLogger(&sink);
        // Several tests provoke errors on purpose, and their log lines would clutter the test
        // output.
        eng::Log::SetStderrEnabled(false);
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so the static logger must let go of it before it is
        // destroyed.
        Core::Logger::ChannelLogger::SetLogger(nullptr);
        eng::Clock::SetCurrent(nullptr);
        Store().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    static eng::SettingsStore& Store() { return eng::SettingsStore::Main(); }

    RecordingLogger sink;
};

TEST_F(SaveLayerTest, TypedWritesUseTheStoredFormsAndRespectNoOverwrite)
{
    SaveModule::SaveInt("Level", 3, true);
    // The last argument says whether an existing value may be replaced. With false the 3 stays,
    // though a key that does not exist yet is still written, as the Flag case below shows.
    SaveModule::SaveInt("Level", 5, false);
    EXPECT_EQ(SaveModule::GetInt("Level"), 3);
    SaveModule::SaveInt("Level", 5, true);
    EXPECT_EQ(SaveModule::GetInt("Level"), 5);
    EXPECT_TRUE(Store().HasUnflushedChanges()) << "SaveModule writes never flush";

    SaveModule::SaveBool("Flag", true, false);
    // Booleans are stored as the integers 1 and 0. The fallback of -1 tells a stored false from a
    // missing key.
    EXPECT_EQ(Store().GetInt("Flag", -1), 1);
    SaveModule::SaveBool("Flag", false, true);
    EXPECT_EQ(Store().GetInt("Flag", -1), 0);

    SaveModule::SaveFloat("Volume", 0.25f, false);
    EXPECT_EQ(Store().GetFloat("Volume", -1.0f), 0.25f);

    SaveModule::SaveDouble("Soft", 1234.5, false);
    EXPECT_EQ(Store().GetString("Soft"), "1234.5");
    EXPECT_EQ(SaveModule::GetDouble("Soft"), 1234.5);

    SaveModule::ForceFlushChanges();
    EXPECT_FALSE(Store().HasUnflushedChanges());
}

TEST_F(SaveLayerTest, AssertingGettersOfMissingKeysFailTheAssertionAndReadEmpty)
{
    EXPECT_EQ(SaveModule::GetInt("Nope"), 0);
    EXPECT_EQ(SaveModule::GetString("Nope"), "");
    EXPECT_EQ(SaveModule::GetDouble("Nope"), 0.0);
    // One failed assertion for each getter. The calls still return a value, so a missing key does
    // not stop the game.
    EXPECT_EQ(sink.failedAsserts, 3);
}

TEST_F(SaveLayerTest, DoubleTextIsInvariantBothWays)
{
    // At most 15 significant digits are written, so a third does not come back as exactly the same
    // double. Plain digits turn into an exponent from 1E+15 upwards and below 0.0001, and the
    // exponent has at least two digits.
    const struct {
        double value;
        const char* text;
    } formats[] = {
        {1234.5, "1234.5"},
        {0.1, "0.1"},
        {-2.0, "-2"},
        {1e15, "1E+15"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& row : formats) {
        EXPECT_EQ(SaveModule::FormatDouble(row.value), row.text);
    }

    // Spaces around the number are allowed, and brackets or a trailing minus make it negative.
    // Commas before the decimal point are skipped, so "1,5" is 15, but a comma after it is an
    // error. So are a second point, an exponent without digits and a value too large for a double,
    // such as 1e999.
    const struct {
        const char* text;
        bool ok;
        double value;
    } parses[] = {
        {"1,5", true, 15.0},   {" 42 ", true, 42.0},    {"1,234.5", true, 1234.5}, {"-3.25", true, -3.25},
        {"(7)", true, -7.0},   {"7-", true, -7.0},      {"1E+15", true, 1e15},     {".5", true, 0.5},
        {"", false, 0.0},      {"abc", false, 0.0},     {"1.2.3", false, 0.0},     {"NaN", false, 0.0},
        {"1e999", false, 0.0}, {"1,5.0,1", false, 0.0}, {"1e", false, 0.0},
    };
    for (const auto& row : parses) {
        // Starts at a value found in no row, so a parse that reports success without writing the
        // result is caught.
        double value = -99.0;
        EXPECT_EQ(SaveModule::TryParseDouble(row.text, value), row.ok) << row.text;
        if (row.ok) {
            EXPECT_DOUBLE_EQ(value, row.value) << row.text;
        }
    }

    // The caller of GetDouble is not told about a failed parse: the text reads as 0, and the
    // leading 12 is not used.
    Store().SetString("Broken", "12abc");
    EXPECT_EQ(SaveModule::GetDouble("Broken"), 0.0);
}

TEST_F(SaveLayerTest, ValueObjectWritesOnlyOnChangeThenFlushesAndNotifies)
{
    // The default is served from the object and not written, so HasValue stays false until a
    // change is stored.
    PlayerPrefsIntValue coins("Coins", 10);
    EXPECT_EQ(coins.GetValue(), 10);
    EXPECT_FALSE(coins.HasValue());

    int calls = 0;
    // Captures what the store holds while the listener runs. The 25 checked below proves that the
    // write comes before the notification.
    int storedAtCall = -1;
    coins.OnChange.Subscribe([&](const int& value) {
        ++calls;
        storedAtCall = Store().GetInt("Coins", -1);
        EXPECT_EQ(value, 25);
    });

    // True means the value was accepted, not that something was written, so callers cannot use the
    // result to detect a change.
    EXPECT_TRUE(coins.SetValue(10));
    EXPECT_FALSE(Store().HasKey("Coins")) << "an unchanged write writes nothing";
    EXPECT_EQ(calls, 0);

    // Leaves an unflushed write from elsewhere in the store, which the next change is expected to
    // flush along with its own.
    Store().SetInt("Unrelated", 1);
    EXPECT_TRUE(coins.SetValue(25));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(storedAtCall, 25);
    EXPECT_FALSE(Store().HasUnflushedChanges()) << "a changed write flushes the whole store";

    // The value falls back to the default of 10 without a call to OnChange, so listeners do not
    // learn of a deletion.
    coins.Delete();
    EXPECT_FALSE(coins.HasValue());
    EXPECT_EQ(coins.GetValue(), 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(SaveLayerTest, EachKindStoresItsFormAndSurvivesARestart)
{
    pbtest::TempDir dir;
    ASSERT_TRUE(Store().Open(dir / "settings.db"));
    {
        PlayerPrefsBoolValue sound("SoundIsOn", true);
        PlayerPrefsFloatValue volume("Volume", 1.0f);
        PlayerPrefsStringValue name("UserName", "Player");
        PlayerPrefsBoolArray flags("Flags", 3, false);
        PlayerPrefsIntIntDictionary bought("Bought");
        sound.SetValue(false);
        volume.SetValue(0.5f);
        name.SetValue("Ann");
        flags.SetValueAt(2, true);
        bought.SetValue(7, 40);
    }
    // No explicit flush: the value objects flushed on their own.
    Store().OpenInMemory();
    // Switching to memory first lets go of the open file, so this reads only what had really
    // reached the disk.
    ASSERT_TRUE(Store().Open(dir / "settings.db"));

    EXPECT_EQ(Store().GetInt("SoundIsOn", -1), 0);
    // Arrays and dictionaries have no single entry. Each element is stored under the name plus its
    // index or key, so index 2 of Flags is "Flags2", and elements never set have no key.
    EXPECT_EQ(Store().GetInt("Flags2", -1), 1);
    EXPECT_FALSE(Store().HasKey("Flags0"));
    EXPECT_EQ(Store().GetInt("Bought7", -1), 40);

    // The defaults are the same as in the first round and differ from the stored values, so a
    // fallback to a default would be noticed.
    PlayerPrefsBoolValue sound("SoundIsOn", true);
    PlayerPrefsFloatValue volume("Volume", 1.0f);
    PlayerPrefsStringValue name("UserName", "Player");
    PlayerPrefsBoolArray flags("Flags", 3, false);
    PlayerPrefsIntIntDictionary bought("Bought");
    EXPECT_FALSE(sound.GetValue());
    EXPECT_EQ(volume.GetValue(), 0.5f);
    EXPECT_EQ(name.GetValue(), "Ann");
    EXPECT_EQ(flags.GetValueAt(2), true);
    EXPECT_EQ(flags.GetValueAt(0), false);
    EXPECT_EQ(bought.GetValue(7), 40);
    // An absent dictionary key reads as 0, and reading it does not create it.
    EXPECT_EQ(bought.GetValue(8), 0);
    EXPECT_FALSE(bought.HasValue(8));
    // The array has three elements, so 3 is the first index past the end. Reading and writing both
    // throw.
    EXPECT_THROW(flags.GetValueAt(3), std::out_of_range);
    EXPECT_THROW(flags.SetValueAt(-1, true), std::out_of_range);

    // Written past the value object, so RefreshValue is called to read the store again.
    Store().SetInt("SoundIsOn", 7);
    EXPECT_TRUE(sound.RefreshValue()) << "any non-zero int reads true";
}

TEST_F(SaveLayerTest, NonNegativeKindsRefuseNegativeValues)
{
    eng::LogCapture capture;
    PlayerPrefsNonNegativeIntValue keys("Keys", 0);
    int calls = 0;
    keys.OnChange.Subscribe([&](const int&) { ++calls; });

    // A refusal returns false, logs the key and the value, and leaves both the object and the
    // store as they were. The single call counted below comes from the later, accepted change.
    EXPECT_FALSE(keys.AddValue(-1));
    EXPECT_EQ(keys.GetValue(), 0);
    EXPECT_FALSE(Store().HasKey("Keys"));
    EXPECT_TRUE(capture.Contains("Attempt to set negative value | Key: Keys | Value: -1"));
    EXPECT_TRUE(keys.AddValue(3));
    EXPECT_EQ(Store().GetInt("Keys"), 3);
    EXPECT_EQ(calls, 1);

    PlayerPrefsNonNegativeFloatValue time("Time", 1.0f);
    EXPECT_FALSE(time.SetValue(-0.5f));
    EXPECT_EQ(time.GetValue(), 1.0f);
    // NaN is not less than zero, so it does not count as negative and is accepted.
    EXPECT_TRUE(time.SetValue(std::nanf("")));
}

TEST_F(SaveLayerTest, DatesAreStoredAsUnixSecondsAndReadBackAsUtc)
{
    // The second argument is the offset from UTC in seconds, here two hours. Fixing it makes the
    // local time conversions independent of the machine.
    eng::ManualClock clock(eng::Clock::TimePoint(), 2 * 3600);
    eng::Clock::SetCurrent(&clock);

    // An unmarked default is local time: at UTC+2 midnight is 22:00 UTC the day before.
    PlayerPrefsDatetimeValue fallback("Seen", DateTime::FromCalendar(2000, 1, 1));
    EXPECT_EQ(fallback.GetValue(), DateTime::FromCalendar(1999, 12, 31, 22, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(fallback.GetValue().Kind(), DateTimeKind::Utc);

    const DateTime tenOClock = DateTime::FromCalendar(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc);
    // A tick is 100 nanoseconds, so this is 0.9 seconds past ten. The stored text still names the
    // full second, so the fraction is cut off and not rounded up.
    const DateTime late = DateTime(tenOClock.Ticks() + 9'000'000, DateTimeKind::Utc);
    EXPECT_TRUE(fallback.SetValue(late));
    EXPECT_EQ(Store().GetString("Seen"), "1714557600");
    EXPECT_FALSE(Store().HasUnflushedChanges());

    PlayerPrefsDatetimeValue reread("Seen", DateTime());
    EXPECT_EQ(reread.GetValue(), tenOClock) << "sub-second parts are dropped";

    // A pre-1970 date is negative text.
    reread.SetValue(DateTime::FromCalendar(1969, 12, 31, 23, 59, 59, DateTimeKind::Utc));
    EXPECT_EQ(Store().GetString("Seen"), "-1");

    eng::LogCapture capture;
    const DateTime utcDefault = DateTime::FromCalendar(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    PlayerPrefsDatetimeValue unreadable("Seen", utcDefault);
    // Besides plain words, a number beyond the date range and a trailing space are refused; this
    // parser is stricter than the one for doubles. Each refresh falls back to the default and logs
    // once, which makes four messages.
    for (const char* bad : {"yesterday", "99999999999999999", "", "12 "}) {
        Store().SetString("Seen", bad);
        EXPECT_EQ(unreadable.RefreshValue(), utcDefault) << bad;
    }
    EXPECT_EQ(capture.Count("Stored date under \"Seen\" is unreadable"), 4u);

    // The zero date east of Greenwich lies before the range: it reads as the zero date.
    PlayerPrefsDatetimeValue zero("NeverSet", DateTime());
    EXPECT_EQ(zero.GetValue(), DateTime());
    // The count has not moved, so the shifted zero date is not treated as unreadable.
    EXPECT_EQ(capture.Count("is unreadable"), 4u);
}

TEST(DateTimeTest, IsoTextRoundTrips)
{
    // The fraction has up to seven digits, one per power of ten in ticks, and trailing zeros are
    // dropped: 5000000 ticks become ".5". A whole second has no fraction at all. The Z is written
    // only for UTC dates.
    const struct {
        DateTime date;
        const char* text;
    } rows[] = {
        {DateTime(DateTime::FromCalendar(2024, 5, 1, 10, 20, 30).Ticks() + 1234567, DateTimeKind::Utc),
         "2024-05-01T10:20:30.1234567Z"},
        {DateTime(DateTime::FromCalendar(2024, 5, 1, 10, 20, 30).Ticks() + 5000000, DateTimeKind::Utc),
         "2024-05-01T10:20:30.5Z"},
        {DateTime(), "0001-01-01T00:00:00"},
        {DateTime::FromCalendar(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.date.ToIsoString(), row.text);
        auto parsed = DateTime::TryParseIso(row.text);
        ASSERT_TRUE(parsed.has_value()) << row.text;
        EXPECT_EQ(*parsed, row.date);
        // The kind is checked separately because it travels only in the trailing Z. Losing it
        // would turn a UTC date into an unmarked one, which is taken as local time.
        EXPECT_EQ(parsed->Kind(), row.date.Kind());
    }
    // A month 13, a 29 February outside a leap year, a date without a time and an unknown suffix
    // are all refused, with no attempt to correct them.
    for (const char* bad :
         {"", "2024-13-01T00:00:00", "2023-02-29T00:00:00", "2024-05-01", "2024-05-01T10:20:30Q"}) {
        EXPECT_FALSE(DateTime::TryParseIso(bad).has_value()) << bad;
    }
}

// A JSON record for the container tests.
class SampleRecord : public SaveableBase {
public:
    // The name also forms the store key: "SampleRecord" is kept under "SampleRecordSavedData".
    // Renaming it would cut the record off from what is already saved.
    std::string_view RecordClassName() const override { return "SampleRecord"; }
    void WriteJson(nlohmann::json& out) const override
    {
        out["count"] = count;
        out["names"] = names;
    }
    void ReadJson(const nlohmann::json& in) override
    {
        // A missing field or a wrong type makes the JSON library throw, and that is how a damaged
        // record shows itself here.
        count = in.at("count").get<int>();
        for (const auto& name : in.at("names")) {
            // Names are appended, so reading is meant for a fresh record; a second read into the
            // same object would double the list.
            names.push_back(name.get<std::string>());
        }
    }
    void InitDefaultData() override
    {
        // Both fields are assigned outright, so anything left by a read that failed halfway is
        // overwritten.
        count = 5;
        names = {"first"};
    }

    int count = 0;
    std::vector<std::string> names;
};

// Only the name differs, which gives this record a store key of its own with the same JSON shape.
class OtherRecord : public SampleRecord {
public:
    std::string_view RecordClassName() const override { return "OtherRecord"; }
};

class ThirdRecord : public SampleRecord {
public:
    std::string_view RecordClassName() const override { return "ThirdRecord"; }
};

TEST_F(SaveLayerTest, ContainerLoadsStoredRecordsAndReplacesUnreadableOnesWithDefaults)
{
    // The texts must be stored before the first GetData, since a record is read once and then
    // kept. One is good, one is not JSON, and one is valid JSON whose count has the wrong type.
    Store().SetString("SampleRecordSavedData", R"({"count": 9, "names": ["a", "b"]})");
    Store().SetString("OtherRecordSavedData", "not json at all");
    Store().SetString("ThirdRecordSavedData", R"({"count": "nine", "names": []})");
    // Starts from a flushed store, so the unflushed changes seen at the end can only come from the
    // container.
    Store().Flush();

    SaveDataContainer& container = SaveDataContainer::Instance();
    SampleRecord& sample = container.GetData<SampleRecord>();
    EXPECT_EQ(sample.count, 9);
    EXPECT_EQ(sample.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(&container.GetData<SampleRecord>(), &sample) << "loaded once, then kept";

    for (SampleRecord* record : {static_cast<SampleRecord*>(&container.GetData<OtherRecord>()),
                                 static_cast<SampleRecord*>(&container.GetData<ThirdRecord>())}) {
        EXPECT_EQ(record->count, 5);
        EXPECT_EQ(record->names, std::vector<std::string>{"first"});
        // Reads the replaced entry back through the container's own key function, which shows that
        // the defaults reached the store and not just the object.
        const auto stored = nlohmann::json::parse(Store().GetString(SaveDataContainer::GetPrefsKey(*record)));
        EXPECT_EQ(stored.at("count"), 5);
    }
    // What could not be read is kept beside, flushed, before the defaults replace it.
    EXPECT_EQ(Store().GetString("OtherRecordSavedData.unreadable"), "not json at all");
    EXPECT_EQ(Store().GetString("ThirdRecordSavedData.unreadable"), R"({"count": "nine", "names": []})");
    // A record that loads well gets no side copy.
    EXPECT_FALSE(Store().HasKey("SampleRecordSavedData.unreadable"));
    EXPECT_TRUE(Store().HasUnflushedChanges()) << "defaults are written back without a flush";

    // Changing a field touches only the object. The store follows when Save is called.
    sample.count = 11;
    sample.Save();
    EXPECT_EQ(nlohmann::json::parse(Store().GetString("SampleRecordSavedData")).at("count"), 11);
}

struct Pin {
    int id = 0;
};
// The JSON library finds this function and from_json by argument type, so both must stay in the
// same namespace as Pin.
void to_json(nlohmann::json& out, const Pin& pin)
{
    out = nlohmann::json{{"id", pin.id}};
}
void from_json(const nlohmann::json& in, Pin& pin)
{
    pin.id = in.at("id").get<int>();
}

TEST(LocalDataHolderTest, WrapsAListUnderData)
{
    // The outer braces make the holder, the next the list, and the inner ones the pins 1 and 4.
    LocalDataHolder<Pin> holder{{{1}, {4}}};
    const nlohmann::json json = holder;
    EXPECT_EQ(json.dump(), R"({"data":[{"id":1},{"id":4}]})");
    EXPECT_EQ(nlohmann::json::parse(R"({"data":[{"id":4}]})").get<LocalDataHolder<Pin>>().data.at(0).id, 4);
    // An object without the "data" field gives an empty list instead of an exception.
    EXPECT_TRUE(nlohmann::json::parse("{}").get<LocalDataHolder<Pin>>().data.empty());
}

}  // namespace
