// The worked example of docs/level-format.md is the shipped Level_1 and
// loads through the real registration table and the repository's catalogue.
#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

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

// The ```json block after the "worked example" marker.
std::string WorkedExample(const std::string& doc)
{
    const std::size_t marker = doc.find("<!-- worked example: levels/Level_1.json -->");
    if (marker == std::string::npos) {
        return "";
    }
    const std::size_t open = doc.find("```json\n", marker);
    const std::size_t close = doc.find("\n```", open + 8);
    return open == std::string::npos || close == std::string::npos ? ""
                                                                   : doc.substr(open + 8, close - open - 8);
}

TEST(LevelFormatDoc, WorkedExampleIsTheShippedLevelAndLoads)
{
    const std::string example = WorkedExample(ReadText(PINBLOOM_DOCS_DIR "/level-format.md"));
    ASSERT_FALSE(example.empty());
    const std::string shipped = ReadText(PINBLOOM_ASSETS_DIR "/levels/Level_1.json");
    EXPECT_EQ(nlohmann::json::parse(example, nullptr, false), nlohmann::json::parse(shipped, nullptr, false));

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
    std::string error;
    auto level = eng::Prefab::Load(example, entry->file, world, registry, &error);
    ASSERT_TRUE(level) << error;
    eng::SceneObject& root = *level->root();
    EXPECT_EQ(root.name(), "Level_1");
    eng::SceneObject& shelf = root.transform().Find("Shelf")->gameObject();
    EXPECT_EQ(shelf.GetComponent<eng::Rigidbody2D>()->bodyType(), eng::BodyType2D::Kinematic);
    EXPECT_EQ(shelf.GetComponent<eng::BoxCollider2D>()->size(), glm::vec2(4, 0.2f));
    eng::SceneObject& ball = root.transform().Find("Ball")->gameObject();
    EXPECT_FLOAT_EQ(ball.GetComponent<eng::CircleCollider2D>()->radius(), 0.25f);
    EXPECT_EQ(ball.GetComponent<eng::AudioSource>()->clipKey, "sfx_ball_destroy");
}

}  // namespace
