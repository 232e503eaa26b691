/*
 * Tests how texts are picked, filled in and shown: the table of localized texts, the label that
 * writes them into a UI text, the font per language and the texts shipped with the game.
 * Localization::Setup takes an array of records and two language codes and fills a process-wide
 * table, which lookups by key then read. Because table and language outlive a test, the fixtures
 * reset them on both sides. The shipped texts come through an asset catalogue, so that test runs
 * frames until they arrive.
 */
#include "game/core/FontManager.h"
#include "game/core/InternetChecker.h"
#include "game/core/Localization.h"
#include "game/core/LocalizedText.h"
#include "game/core/MigrationResultLayout.h"
#include "game/core/NewMetaMigrationResultLayout.h"
#include "game/core/PackagedLocalization.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Font.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using Core::I18n::FontManager;
using Core::I18n::Localization;
using Core::I18n::LocalizedText;
using Core::I18n::OrlentaLanguages;
using Core::I18n::PackagedLocalization;
using OrlentaSpace::LocalizationData;

namespace {

// The catalogue reads on its own thread: run frames until its completion
// arrived, for at most five seconds of real time.
bool RunUntilRealTime(eng::Engine& engine, const std::function<bool()>& predicate)
{
    // Simulated time moves a sixtieth of a second per pass while the thread sleeps for about a
    // millisecond, so the limit is taken from a steady clock and not from the engine. The
    // predicate is tested first: if it already holds, no frame is run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        engine.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

LocalizationData Record(std::string code, std::string en, std::string fr = {}, std::string tr = {},
                        std::string hi = {})
{
    LocalizationData d;
    d.code = std::move(code);
    d.en = std::move(en);
    d.fr = std::move(fr);
    d.tr = std::move(tr);
    d.hi = std::move(hi);
    return d;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Localization::Reset();
        records = {Record("greet", "Hello", "Bonjour", "Merhaba", "नमस्ते"), Record("only_en", "English", ""),
                   Record("pair", "{1} and {2}")};
    }
    void TearDown() override { Localization::Reset(); }

    std::vector<LocalizationData> records;
};

TEST_F(LocalizationTest, LanguagePickColumnAndCulture)
{
    struct Case {
        const char* system;
        const char* native;
        OrlentaLanguages language;
        const char* greet;
        std::string_view culture;
    };
    // The first code decides when it names a known language, otherwise the second does, and
    // English is the last resort: xx with hi gives Hindi, xx with xx gives English. Dutch is
    // recognised but has no text in the records, so greet comes out as Hello. Of these languages
    // just French and Hindi have a culture; the others yield an empty string.
    const std::vector<Case> cases{
        {"fr", "fr", OrlentaLanguages::French, "Bonjour", "fr-FR"},
        {"nl", "nl", OrlentaLanguages::Dutch, "Hello", ""},
        {"tr", "tr", OrlentaLanguages::Turkish, "Merhaba", ""},
        {"hi", "hi", OrlentaLanguages::Hindi, "नमस्ते", "hi-IN"},
        {"xx", "hi", OrlentaLanguages::Hindi, "नमस्ते", "hi-IN"},
        {"xx", "xx", OrlentaLanguages::English, "Hello", ""},
    };
    for (const Case& c : cases) {
        Localization::Setup(&records, c.system, c.native);
        EXPECT_EQ(Localization::CurrentLanguage(), c.language) << c.system;
        EXPECT_EQ(Localization::GetLocalizedText("greet"), c.greet) << c.system;
        EXPECT_EQ(Localization::CurrentLanguageCulture(), c.culture) << c.system;
    }
}

TEST_F(LocalizationTest, MissingTranslationsFallBackAndLaterRecordsWin)
{
    Localization::Setup(&records, "fr", "fr");
    EXPECT_EQ(Localization::GetLocalizedText("only_en"), "English");
    EXPECT_EQ(Localization::GetLocalizedText("unknown"), "");

    // Setup lays the new array over the table and does not clear it, so a key present in both
    // takes the later text.
    const std::vector<LocalizationData> remote{Record("greet", "Hi", "Salut")};
    Localization::Setup(&remote, "fr", "fr");
    EXPECT_EQ(Localization::GetLocalizedText("greet"), "Salut");
    EXPECT_EQ(Localization::GetLocalizedText("only_en"), "English") << "keys the second array lacks stay";

    eng::LogCapture capture;
    Localization::Setup(nullptr, "de", "de");
    EXPECT_TRUE(capture.Contains("No localizationDatas loaded!"));
    EXPECT_EQ(Localization::CurrentLanguage(), OrlentaLanguages::German);
    // The table keeps texts already picked for a language, not whole records: after the switch to
    // German greet still gives the French Salut, since a null array leaves nothing to pick again
    // from.
    EXPECT_EQ(Localization::GetLocalizedText("greet"), "Salut") << "the table stays as it was";
}

TEST_F(LocalizationTest, PlaceholdersAreSubstitutedInOnePass)
{
    Localization::Setup(&records, "en", "en");
    EXPECT_EQ(Localization::GetLocalizedText("pair", "a", "b"), "a and b");
    // A missing value leaves its placeholder standing, whereas an empty string counts as a value
    // and removes it, as the last check shows.
    EXPECT_EQ(Localization::GetLocalizedText("pair", std::nullopt, "b"), "{1} and b");
    EXPECT_EQ(Localization::GetLocalizedText("pair", "{2}", "b"), "{2} and b")
        << "inserted text is not searched";
    EXPECT_EQ(Localization::GetLocalizedText("pair", "", "{1}"), " and {1}");
}

TEST_F(LocalizationTest, OutsideMarkupIsRemoved)
{
    const std::vector<LocalizationData> hostile{Record("bad", "<color=red>Big</color> <<b>b>win</b>")};
    Localization::Setup(&hostile, "en", "en");
    // Taking out the inner bold tag joins the characters around it into another bold tag, which
    // has to go as well, so matching the input once as it stands is not enough.
    EXPECT_EQ(Localization::GetLocalizedText("bad"), "Big win");

    struct Case {
        const char* in;
        const char* out;
    };
    // A size tag with a number is kept together with its end tag. Bold and colour tags go, also
    // when one is split by another, while angle brackets in a sentence and a size tag whose value
    // is not a number are left untouched.
    for (const Case& c : std::vector<Case>{{"1.5<size=30>K</size>", "1.5<size=30>K</size>"},
                                           {"<b>Bob</b>", "Bob"},
                                           {"<<color=red>color=red>Bob", "Bob"},
                                           {"a < b > c", "a < b > c"},
                                           {"<size=big>x", "<size=big>x"}}) {
        EXPECT_EQ(Localization::KeepGameMarkup(c.in), c.out) << c.in;
    }
}

class LocalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switching stderr off does not keep messages from LogCapture, which the first test needs
        // to see the complaint about the missing font manager.
        eng::Log::SetStderrEnabled(false);
        Localization::Reset();
        // The array lives no longer than SetUp while the tests go on looking up its texts, so
        // Setup must copy what it needs.
        const std::vector<LocalizationData> records{Record("level", "Level {1}"), Record("name", "Hi {1}")};
        Localization::Setup(&records, "en", "en");
        eng::SceneObject& object = eng::World::Main().CreateObject("Label");
        // The Text goes on the same object as the label, which writes its result there. Both
        // components belong to the world, so these pointers dangle once TearDown clears it.
        text = &object.AddComponent<eng::Text>();
        label = &object.AddComponent<LocalizedText>();
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::RoutineScheduler::Main().StopEverything();
        Localization::Reset();
        eng::Log::SetStderrEnabled(true);
    }

    eng::Engine engine;
    eng::Text* text = nullptr;
    LocalizedText* label = nullptr;
};

TEST_F(LocalizedTextTest, RawTextHoldsUntilSetKeyAndValuesLoseOutsideMarkup)
{
    // Setting the field does not refresh the text by itself; the label picks the key up when it
    // starts on the first frame.
    label->Key = "level";
    eng::LogCapture capture;
    engine.RunFrames(1);
    EXPECT_TRUE(capture.Contains("FontManager.Instance is null, please add FontManager to the scene"));
    EXPECT_EQ(text->text, "Level {1}") << "refreshed on start even without a font manager";

    label->SetVal1("7");
    EXPECT_EQ(text->text, "Level 7");
    label->SetRawText("<b>Bob</b>");
    // The raw text wins over the key, but the value is still remembered: Bob stays on screen
    // through SetVal1 and UpdateText, and the 8 turns up once SetKey ends the raw mode.
    label->SetVal1("8");
    label->UpdateText();
    EXPECT_EQ(text->text, "Bob");
    label->SetKey("name");
    EXPECT_EQ(text->text, "Hi 8");
    label->SetVal1("<color=red>Eve</color>");
    EXPECT_EQ(text->text, "Hi Eve");
}

TEST_F(LocalizedTextTest, FontManagerGivesTheLanguageFontAndFallsBackToDefault)
{
    eng::SceneObject& fonts = eng::World::Main().CreateObject("FontManager");
    FontManager& manager = fonts.AddComponent<FontManager>();
    EXPECT_EQ(FontManager::Instance(), &manager);
    FontManager& second = eng::World::Main().CreateObject("Another").AddComponent<FontManager>();
    EXPECT_EQ(FontManager::Instance(), &manager) << "the first stays registered";
    (void)second;

    manager.LoadFromLibrary(eng::FontLibrary::Main());
    ASSERT_NE(manager.defaultFont, nullptr);
    manager.fontFr = nullptr;
    EXPECT_EQ(manager.GetLanguageFont(OrlentaLanguages::French), manager.defaultFont)
        << "unassigned falls back";
    EXPECT_EQ(manager.GetLanguageFont(OrlentaLanguages::Turkish), manager.defaultFont);
    EXPECT_EQ(manager.GetLanguageFont(OrlentaLanguages::ChineseTraditional), manager.fontZh);

    // A font of its own (on this machine Cyrillic may share the default font).
    manager.fontRu = eng::Font::Load(manager.defaultFont->path());
    ASSERT_NE(manager.fontRu, nullptr);
    Localization::SetCurrentLanguage(OrlentaLanguages::Russian);
    label->Key = "level";
    engine.RunFrames(1);
    EXPECT_EQ(text->font, manager.fontRu);
}

TEST_F(LocalizedTextTest, EveryLanguageWithAFontOfItsOwnGetsThatFontAndTheRestTheDefault)
{
    FontManager& manager = eng::World::Main().CreateObject("FontManager").AddComponent<FontManager>();
    manager.LoadFromLibrary(eng::FontLibrary::Main());
    ASSERT_NE(manager.defaultFont, nullptr);
    using Member = std::shared_ptr<eng::Font> FontManager::*;
    const Member members[] = {&FontManager::fontEn, &FontManager::fontRu, &FontManager::fontDe,
                              &FontManager::fontFr, &FontManager::fontEs, &FontManager::fontIt,
                              &FontManager::fontPt, &FontManager::fontJa, &FontManager::fontZh,
                              &FontManager::fontKo, &FontManager::fontAr, &FontManager::fontHi};
    // A distinct font in every slot, so a language given another's font shows.
    for (const Member member : members) {
        manager.*member = eng::Font::Load(manager.defaultFont->path());
        ASSERT_NE(manager.*member, nullptr);
    }
    // Fonts are compared by pointer, as they come from the same file. The three Chinese entries
    // expect the same slot, and Unknown must reach the default font as Turkish and Dutch do.
    const struct {
        OrlentaLanguages language;
        Member font;  // null: the default font
    } cases[] = {
        {OrlentaLanguages::English, &FontManager::fontEn},
        {OrlentaLanguages::Russian, &FontManager::fontRu},
        {OrlentaLanguages::German, &FontManager::fontDe},
        {OrlentaLanguages::French, &FontManager::fontFr},
        {OrlentaLanguages::Spanish, &FontManager::fontEs},
        {OrlentaLanguages::Italian, &FontManager::fontIt},
        {OrlentaLanguages::Portuguese, &FontManager::fontPt},
        {OrlentaLanguages::Japanese, &FontManager::fontJa},
        {OrlentaLanguages::Chinese, &FontManager::fontZh},
        {OrlentaLanguages::ChineseSimplified, &FontManager::fontZh},
        {OrlentaLanguages::ChineseTraditional, &FontManager::fontZh},
        {OrlentaLanguages::Korean, &FontManager::fontKo},
        {OrlentaLanguages::Arabic, &FontManager::fontAr},
        {OrlentaLanguages::Hindi, &FontManager::fontHi},
        {OrlentaLanguages::Turkish, nullptr},
        {OrlentaLanguages::Dutch, nullptr},
        {OrlentaLanguages::Unknown, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        EXPECT_EQ(manager.GetLanguageFont(c.language),
                  c.font != nullptr ? manager.*c.font : manager.defaultFont);
    }
}

TEST(PackagedLocalizationTest, ShippedTextsAreCompleteInEnglish)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    std::optional<std::vector<LocalizationData>> records;
    bool done = false;
    // Load answers through a callback that needs engine frames to arrive. The flag is separate
    // from records because an answer may also come without a value, and that has to fail the test
    // at once instead of running into the time limit.
    PackagedLocalization::Load(catalogue, [&](auto loaded) {
        records = std::move(loaded);
        done = true;
    });
    eng::Engine engine;
    ASSERT_TRUE(RunUntilRealTime(engine, [&] { return done; }));
    ASSERT_TRUE(records.has_value());

    // A translation that loses or adds a placeholder shows a wrong amount.
    const auto placeholders = [](const std::string& text) {
        std::multiset<std::string> found;
        for (char n = '1'; n <= '5'; ++n) {
            const std::string placeholder = std::string("{") + n + "}";
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + 1)) {
                found.insert(placeholder);
            }
        }
        return found;
    };
    std::set<std::string> codes;
    for (const LocalizationData& r : *records) {
        EXPECT_FALSE(r.en.empty()) << r.code;
        EXPECT_TRUE(codes.insert(r.code).second) << "duplicate " << r.code;
        EXPECT_EQ(Localization::KeepGameMarkup(r.en), r.en) << "no markup in " << r.code;
        for (const std::string* translation :
             {&r.ar, &r.de, &r.fr, &r.hi, &r.it, &r.jp, &r.ko, &r.pt, &r.ru, &r.sp, &r.tr, &r.zh}) {
            if (!translation->empty()) {
                EXPECT_EQ(placeholders(*translation), placeholders(r.en)) << r.code << ": " << *translation;
            }
        }
    }
    using namespace std::string_view_literals;
    using Core::Network::InternetChecker;
    using Game::Greenhouse::Menu::MigrationResultLayout;
    using Game::Greenhouse::Menu::NewMetaMigrationResultLayout;
    // A key absent from the shipped texts would look up as an empty string, as the unknown key
    // does above. The sv suffix gives the literals the same type as the key constants, which the
    // braced list needs to deduce one element type.
    for (std::string_view key : {"time_week"sv,
                                 "time_day"sv,
                                 "time_hour"sv,
                                 "time_min"sv,
                                 "time_sec"sv,
                                 "gameplay_label_level"sv,
                                 "gameplay_label_challenge_level"sv,
                                 "gameplay_label_bonus_level"sv,
                                 "plant_daisy"sv,
                                 "plant_booster"sv,
                                 "notification_84h_text_2"sv,
                                 "notification_super_pin_text_1"sv,
                                 InternetChecker::kHeaderKey,
                                 InternetChecker::kMessageKey,
                                 MigrationResultLayout::kHeaderKey,
                                 MigrationResultLayout::kMessageKey,
                                 MigrationResultLayout::kHardLabelKey,
                                 MigrationResultLayout::kCollectKey,
                                 NewMetaMigrationResultLayout::kOpenRoomTutorKey,
                                 NewMetaMigrationResultLayout::kHeaderKey,
                                 NewMetaMigrationResultLayout::kMessageKey,
                                 NewMetaMigrationResultLayout::kSoftLabelKey,
                                 NewMetaMigrationResultLayout::kHardLabelKey,
                                 NewMetaMigrationResultLayout::kCollectKey}) {
        EXPECT_TRUE(codes.count(std::string(key))) << key;
    }

    // A document that is not an object, or whose localization entry is not an array, is rejected
    // as a whole.
    EXPECT_FALSE(PackagedLocalization::Parse("[1, 2]").has_value());
    EXPECT_FALSE(PackagedLocalization::Parse("{\"localization\": 3}").has_value());
    // Damage inside the array costs just the part concerned: the number given for fr becomes an
    // empty string, the record without a code and the bare 7 are dropped, and record a survives.
    const auto tolerant = PackagedLocalization::Parse(
        R"({"localization": [{"code": "a", "en": "A", "fr": 5}, {"en": "no code"}, 7]})");
    ASSERT_TRUE(tolerant.has_value());
    ASSERT_EQ(tolerant->size(), 1u);
    EXPECT_EQ(tolerant->front().fr, "");
}

}  // namespace
