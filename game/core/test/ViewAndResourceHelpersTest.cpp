/*
 * Checks how view databases, asset bundles, dynamic resources and a bordered UI image respond to
 * good and bad input. The database tests parse JSON, packaged or inline, and expect unusable parts
 * to be dropped with a log line while the rest survives. The catalogue tests swap the process-wide
 * asset catalogue for a small one on disk and expect failures to come back as empty results. Tests
 * that put objects into the shared main world clear it when they end.
 */
#include "game/core/BallViewDatabase.h"
#include "game/core/BundleLoaderModule.h"
#include "game/core/CenterAlignedImage.h"
#include "game/core/ChannelLogger.h"
#include "game/core/DynamicResourceProvider.h"
#include "game/core/GlobalDatabaseHolder.h"
#include "game/core/LoggerChannels.h"
#include "game/core/PackagedViewDatabases.h"
#include "game/core/PinViewDatabase.h"

#include "RecordingLogger.h"
#include "TempDir.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiMesh.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Game::Views::PackagedViewDatabases;

TEST(ViewDatabasesTest, PackagedDatabasesAreCompleteAndIconsClampToTheStages)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    const eng::AssetEntry* entry = catalogue.Find(PackagedViewDatabases::kCatalogueKey);
    ASSERT_NE(entry, nullptr);
    // The capture has to exist before Parse runs, because the two checks on skipped and missing
    // entries read what Parse logs.
    eng::LogCapture log;
    auto contents = PackagedViewDatabases::Parse(*catalogue.ReadBuiltIn(entry->file));
    ASSERT_TRUE(contents.has_value());
    EXPECT_FALSE(log.Contains("skipped")) << "every packaged entry must be valid";
    EXPECT_FALSE(log.Contains("missing"));
    const auto& plants = contents->rewards->AllViews().Plants();
    for (const auto& plant : plants.GetAllPlantsData()) {
        EXPECT_FALSE(plant.plantStageSprites.empty()) << plant.plantType;
    }
    struct Case {
        int level;
        const char* icon;
    };
    // Levels count from 1 and are clamped to the stages there are: -5 and 0 give the first
    // picture, 2 the second, and 99 the third and last.
    for (const Case& c : {Case{-5, "plant_sunflower_1"}, Case{0, "plant_sunflower_1"},
                          Case{2, "plant_sunflower_2"}, Case{99, "plant_sunflower_3"}}) {
        const std::string* icon = plants.GetPlantIcon(4, c.level);
        ASSERT_NE(icon, nullptr) << c.level;
        EXPECT_EQ(*icon, c.icon) << c.level;
    }
    // Null is the answer for the unknown kind 77, and also for the lock picture of kind 4, which
    // does have stage pictures.
    EXPECT_EQ(plants.GetPlantIcon(77, 1), nullptr);
    EXPECT_EQ(plants.GetPlantLockIcon(4), nullptr);
    EXPECT_FALSE(contents->rewards->SoftIcon().empty());
    EXPECT_FALSE(contents->rooms->rooms.empty());
}

TEST(ViewDatabasesTest, BadPartsAreSkippedAndTheRestKept)
{
    eng::LogCapture log;
    // Of the four plants, the one with a text type and the bare 5 are dropped, leaving 2. The
    // plant with an empty stage list stays and is only logged. An object in place of the balls
    // array gives an empty list and does not spoil the plants or rooms beside it.
    auto contents = PackagedViewDatabases::Parse(R"({
        "plants": [{"plantType": 1, "plantTranslationKey": "a", "plantStageSprites": []},
                   {"plantType": "x"}, 5,
                   {"plantType": 2, "plantTranslationKey": "b", "plantStageSprites": ["b1"]}],
        "balls": {"not": "an array"},
        "rooms": [{"roomId": "Room1", "roomPreview": "p"}]})");
    ASSERT_TRUE(contents.has_value());
    const auto& plants = contents->rewards->AllViews().Plants();
    EXPECT_EQ(plants.GetAllPlantsData().size(), 2u);
    EXPECT_EQ(plants.GetPlantIcon(1, 1), nullptr);  // a kind without stage pictures
    EXPECT_TRUE(log.Contains("has no stage pictures"));
    EXPECT_TRUE(contents->rewards->AllViews().Balls().balls.empty());
    EXPECT_EQ(contents->rooms->rooms.size(), 1u);
    // Only a root of the wrong shape makes the whole parse fail; damage further down costs just
    // the part it is in.
    EXPECT_FALSE(PackagedViewDatabases::Parse("[1, 2]").has_value());
}

TEST(ViewDatabasesTest, TheBallAndPinSkinsKeepTheEntriesThatFitInOrderAndLogEachOneSkipped)
{
    using Game::Views::BallViewDatabase;
    using Game::Views::PinViewDatabase;
    // Each database's view of what it read: (type, key) in order.
    using Read = std::vector<std::pair<int, std::string>>;
    // Both readers reduce their entries to the same pair type, so one table of cases can run the
    // same checks on two unrelated database types.
    const auto balls = [](const nlohmann::json& j) {
        Read read;
        for (const auto& b : BallViewDatabase::FromJson(j).balls) {
            read.emplace_back(b.ballType, b.ballTemplate);
        }
        return read;
    };
    const auto pins = [](const nlohmann::json& j) {
        Read read;
        for (const auto& p : PinViewDatabase::FromJson(j).pins) {
            read.emplace_back(p.pinType, p.pinTemplate);
        }
        return read;
    };
    const struct {
        const char* what;
        std::function<Read(const nlohmann::json&)> fromJson;
        const char* entries;
    } cases[] = {
        {"ball", balls,
         R"([{"ballType": 2, "ballTemplate": "Red"}, {"ballType": "2", "ballTemplate": "X"}, 7,
             {"ballType": 1.5, "ballTemplate": "Y"}, {"ballTemplate": "Z"}, {"ballType": 0, "ballTemplate": "Plain"},
             {"ballType": 3, "ballTemplate": 4}])"},
        {"pin", pins,
         R"([{"pinType": 2, "pinTemplate": "Red"}, {"pinType": "2", "pinTemplate": "X"}, 7,
             {"pinType": 1.5, "pinTemplate": "Y"}, {"pinTemplate": "Z"}, {"pinType": 0, "pinTemplate": "Plain"},
             {"pinType": 3, "pinTemplate": 4}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LogCapture log;
        // Two of the seven entries fit, and they keep their source order rather than being sorted
        // by type; 0 is a valid type. The five refused are the text type, the bare 7, the fraction
        // 1.5, the missing type and the numeric template, with one log line for each.
        EXPECT_EQ(c.fromJson(nlohmann::json::parse(c.entries)), (Read{{2, "Red"}, {0, "Plain"}}));
        EXPECT_EQ(log.Count(std::string("A ") + c.what + " skin was skipped: "), 5u);
        log.Clear();
        EXPECT_TRUE(c.fromJson(nlohmann::json::parse(R"({"a": 1})")).empty());
        EXPECT_TRUE(log.Contains(std::string("The ") + c.what + " skins are not an array"));
    }
}

TEST(ViewDatabasesTest, OnlyTheFirstHolderStays)
{
    eng::Engine engine;
    eng::World& world = eng::World::Main();
    auto& first = world.CreateObject("A").AddComponent<Game::Views::GlobalDatabaseHolder>();
    auto& secondObject = world.CreateObject("B");
    secondObject.AddComponent<Game::Views::GlobalDatabaseHolder>();
    // The result is looked at only after a full frame, once the holders have had their turn in the
    // engine's loop.
    engine.RunFrames(1);
    EXPECT_EQ(Game::Views::GlobalDatabaseHolder::Instance(), &first);
    // Only the surplus component goes; its object stays in the world and can still be queried.
    EXPECT_EQ(secondObject.GetComponent<Game::Views::GlobalDatabaseHolder>(), nullptr);
    world.Clear();
    EXPECT_EQ(Game::Views::GlobalDatabaseHolder::Instance(), nullptr);
}

// Replaces the main catalogue with two assets in a temporary directory: "Intro", a text labelled
// "Tutorial", and "Broken", a prefab with no label whose file is not valid JSON. Log output goes
// to a recorder that also counts failed asserts.
class CatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(dir / "catalogue.json") << R"({"version": 1, "assets": [
            {"key": "Intro", "type": "text", "labels": ["Tutorial"], "file": "intro.txt"},
            {"key": "Broken", "type": "prefab", "file": "broken.json"}]})";
        std::ofstream(dir / "intro.txt") << "hello";
        std::ofstream(dir / "broken.json") << "{";
        // Each file above was written through a temporary stream that closes at the end of its
        // statement, so the contents are on disk before the catalogue reads them.
        ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(dir.Path()));
        Core::Logger::ChannelLogger::SetLogger(&sink);
        Core::Logger::ChannelLogger::SetChannel(Core::Logger::LoggerChannels::CHANNEL_INITIALIZATION, true);
    }
    void TearDown() override
    {
        // The logger points at a member of this fixture, so it is detached before that member is
        // destroyed.
        Core::Logger::ChannelLogger::SetLogger(nullptr);
        eng::World::Main().Clear();
        // The main catalogue outlives the test while the temporary directory does not, so it is
        // pointed back at the packaged assets for whatever runs next.
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
    }

    pbtest::TempDir dir;
    RecordingLogger sink;
};

TEST_F(CatalogueTest, BundlesAreCatalogueLabelsAndAMissingOneIsAssertedNotThrown)
{
    Core::FilesLoader::BundleLoaderModule module;
    auto tutorial = module.ConstructBundleController("Tutorial");
    EXPECT_TRUE(sink.Has("[Initialization]Construct loaded for asset bundle: Tutorial"));
    ASSERT_TRUE(tutorial->IsBundleLoaded());
    EXPECT_EQ(tutorial->LoadAsset("Intro"), std::optional<std::string>("hello"));
    EXPECT_EQ(sink.failedAsserts, 0);

    // The key is in the catalogue but lacks the "Tutorial" label, so a bundle hands out only what
    // carries its own label.
    EXPECT_EQ(tutorial->LoadAsset("Broken"), std::nullopt);  // not in this bundle
    EXPECT_EQ(sink.failedAsserts, 1);
    EXPECT_TRUE(sink.Has("[Error]Asset not found in the bundle: Broken"));

    for (const char* name : {"Missing", "../assets", ""}) {
        SCOPED_TRACE(name);
        sink.failedAsserts = 0;
        auto missing = module.ConstructBundleController(name);
        EXPECT_FALSE(missing->IsBundleLoaded());
        // Counted before LoadAsset is called, so the one failed assert belongs to constructing the
        // bundle.
        EXPECT_EQ(sink.failedAsserts, 1);
        EXPECT_EQ(missing->LoadAsset("Intro"), std::nullopt);
    }
    EXPECT_TRUE(sink.Has("[Error]Asset bundle not found: Missing"));
}

TEST_F(CatalogueTest, AResourceThatCannotBeMadeGivesNothingAndKeepsNoInstance)
{
    auto& provider =
        eng::World::Main().CreateObject("Provider").AddComponent<Common::Dynamic::DynamicResourceProvider>();
    eng::LogCapture log;
    // Four ways to fail: a key the catalogue lacks, a text where a prefab is needed, a prefab
    // whose file cannot be parsed, and a path that climbs out of the directory. The set-up
    // callback must not run for any of them.
    for (const char* path : {"Unknown", "Intro", "Broken", "../catalogue.json"}) {
        SCOPED_TRACE(path);
        bool initialised = false;
        EXPECT_EQ(provider.Obtain<Common::Dynamic::DynamicResource>(
                      path, [&](Common::Dynamic::DynamicResource&) { initialised = true; }),
                  nullptr);
        EXPECT_FALSE(initialised);
        EXPECT_FALSE(provider.HasInstance());
    }
    EXPECT_TRUE(log.Contains("Refused a resource path"));
}

TEST(CenterAlignedImageTest, BorderedSpritesDrawTheirInnerPartCentredOnTheBottomEdge)
{
    eng::World& world = eng::World::Main();
    eng::SceneObject& object = eng::CreateUiObject(world, "Image");
    eng::RectTransform::Ensure(object).sizeDelta = {300.0f, 200.0f};
    auto& image = object.AddComponent<Game::UI::CenterAlignedImage>();
    auto texture = std::make_shared<eng::Texture2D>(100, 80);
    image.sprite = eng::Sprite::Create(texture, 100.0f);

    eng::UiMesh plain;
    image.PopulateMesh(plain);
    eng::UiMesh reference;
    // The qualified call bypasses the override and gives the base class's mesh: without a border
    // set, the two must have the same number of vertices.
    image.eng::Image::PopulateMesh(reference);
    EXPECT_EQ(plain.vertices().size(), reference.vertices().size());

    // The order is left, bottom, right, top. The 100 by 80 texture keeps 100 - 20 - 30 = 50 by 80
    // - 10 - 10 = 60 pixels, and its u range runs from 20/100 = 0.2 to 70/100 = 0.7.
    image.border = {20.0f, 10.0f, 30.0f, 10.0f};
    eng::UiMesh mesh;
    image.PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices().size(), 4u);
    const auto& v = mesh.vertices();
    const eng::Rect area = image.rectTransform().rect();
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 50.0f);  // 100 - 20 - 30 pixels at 100 ppu
    EXPECT_FLOAT_EQ(v[1].position.y - v[0].position.y, 60.0f);
    // Centred across the 300 wide rectangle: (300 - 50) / 2 = 125 from its left side. Vertically
    // the picture is not centred but stands on the lower edge.
    EXPECT_FLOAT_EQ(v[0].position.x, area.x + 125.0f);
    EXPECT_FLOAT_EQ(v[0].position.y, area.y);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.2f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.7f);
    // The corners run bottom left, top left, top right, bottom right, and the two triangles share
    // the diagonal from 0 to 2.
    EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    world.Clear();
}

}  // namespace
