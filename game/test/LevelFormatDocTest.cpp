// The worked example of docs/level-format.md is the shipped Level_1 (its
// description and an excerpt of the expanded file) and loads through the real
// registration table and the repository's catalogue.
#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fenced block of the given kind after a "worked example" marker.
std::string WorkedExample(const std::string& doc, const std::string& marker, const std::string& fence)
{
    const std::size_t at = doc.find("<!-- worked example: " + marker + " -->");
    if (at == std::string::npos) {
        return "";
    }
    const std::string open = "```" + fence + "\n";
    const std::size_t from = doc.find(open, at);
    const std::size_t close =
        from == std::string::npos ? std::string::npos : doc.find("\n```", from + open.size());
    return close == std::string::npos ? "" : doc.substr(from + open.size(), close - from - open.size() + 1);
}

TEST(LevelFormatDoc, WorkedExampleIsTheShippedLevelAndLoads)
{
    const std::string doc = ReadText(PINBLOOM_DOCS_DIR "/level-format.md");
    // The description is the shipped one, and the excerpt of its expansion is
    // the shipped file's root with some of its objects, unchanged.
    const std::string source = WorkedExample(doc, "tools/levelgen/levels/Level_1.lvl", "text");
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(source, ReadText(PINBLOOM_DOCS_DIR "/../tools/levelgen/levels/Level_1.lvl"));
    const nlohmann::json excerpt =
        nlohmann::json::parse(WorkedExample(doc, "levels/Level_1.json", "json"), nullptr, false);
    const std::string shippedText = ReadText(PINBLOOM_ASSETS_DIR "/levels/Level_1.json");
    const nlohmann::json shipped = nlohmann::json::parse(shippedText, nullptr, false);
    ASSERT_TRUE(excerpt.is_object());
    ASSERT_TRUE(shipped.is_object());
    EXPECT_EQ(excerpt["version"], shipped["version"]);
    for (const char* field : {"name", "id", "components"}) {
        EXPECT_EQ(excerpt["root"][field], shipped["root"][field]) << field;
    }
    ASSERT_FALSE(excerpt["root"]["children"].empty());
    for (const nlohmann::json& child : excerpt["root"]["children"]) {
        const auto& all = shipped["root"]["children"];
        EXPECT_NE(std::find(all.begin(), all.end(), child), all.end()) << child["name"];
    }

    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    const eng::AssetEntry* entry = catalogue.Find("Level_1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, "prefab");
    EXPECT_TRUE(entry->HasLabel("levelLabel"));

    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    registry.SetAssetCatalogue(&catalogue);
    eng::World world;
    world.SetComponentRegistry(registry);
    InstallGameLayerNames(world);
    std::string error;
    auto level = eng::Prefab::Load(shippedText, entry->file, world, registry, &error);
    ASSERT_TRUE(level) << error;
    eng::SceneObject& root = *level->root();
    EXPECT_EQ(root.name(), "Level_1");
    eng::SceneObject& wall = root.transform().Find("Wall1")->gameObject();
    EXPECT_EQ(wall.GetComponent<eng::Rigidbody2D>(), nullptr);
    EXPECT_EQ(wall.GetComponent<eng::BoxCollider2D>()->size(), glm::vec2(1, 1));
    eng::SceneObject& ball = root.transform().Find("Balls1_0_0")->gameObject();
    EXPECT_FLOAT_EQ(ball.GetComponent<eng::CircleCollider2D>()->radius(), 0.5f);
    EXPECT_FALSE(ball.GetComponent<eng::Rigidbody2D>()->simulated());
    EXPECT_EQ(root.transform().children().size(), 15u);  // two walls, twelve balls, the bottom frontier
}

}  // namespace
