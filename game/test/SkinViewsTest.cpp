// Every ball skin, pin skin and ball effect of the shop has a shipped model
// that the game's data-file reader loads.
#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Checks the shipped view_databases.json against the shipped catalogue and models. Each test walks
// one list of the file, passes the template key of each entry to Load, and examines the components
// on the prefab it gets back. Load finds the key in the catalogue and reads the prefab through the
// game's registry, so a missing key, a wrong asset type and an unreadable model all fail here.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SkinViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
        RegisterGameComponentTypes(registry);
        registry.SetAssetCatalogue(&catalogue);
        world.SetComponentRegistry(registry);
        InstallGameLayerNames(world);
        // Throws on malformed or empty text, which GoogleTest reports as a failure of the test, so
        // a missing file does not pass as empty lists.
        views = nlohmann::json::parse(ReadText(PINBLOOM_ASSETS_DIR "/config/view_databases.json"));
    }

    // The model of a catalogue key, loaded as the level loads it.
    std::unique_ptr<eng::Prefab> Load(const std::string& key)
    {
        const eng::AssetEntry* entry = catalogue.Find(key);
        // Covers both a key the catalogue lacks and a key of another asset type. The failure is
        // recorded here and null returned, so callers must test the result before using it.
        if (entry == nullptr || entry->type != "prefab") {
            ADD_FAILURE() << key << " is no prefab of the catalogue";
            return nullptr;
        }
        std::string error;
        // The entry's file is relative to the assets directory: the full path is for reading, the
        // short one names the file in errors.
        auto prefab = eng::Prefab::Load(ReadText(std::string(PINBLOOM_ASSETS_DIR) + "/" + entry->file),
                                        entry->file, world, registry, &error);
        EXPECT_TRUE(prefab && prefab->root() != nullptr) << key << ": " << error;
        return prefab;
    }

    eng::AssetCatalogue catalogue;
    eng::ComponentRegistry registry;
    eng::World world;
    nlohmann::json views;
};

TEST_F(SkinViewsTest, EveryBallSkinHasItsOwnModel)
{
    std::set<int> types;
    std::set<std::string> keys;
    for (const auto& view : views.at("balls")) {
        types.insert(view.at("ballType").get<int>());
        keys.insert(view.at("ballTemplate").get<std::string>());
        auto model = Load(view.at("ballTemplate"));
        ASSERT_TRUE(model && model->root());
        EXPECT_NE(model->root()->GetComponent<eng::MeshRenderer>(), nullptr) << view.dump();
    }
    // The plain ball, the bonus coin and every shop skin (1 to 21, 26 to 50).
    std::set<int> wanted = {0, 1000};
    // Adds 1 to 21 and 26 to 50, 46 numbers; with 0 and 1000 the set has 48.
    for (int v = 1; v <= 50; ++v) {
        if (v < 22 || v > 25) {
            wanted.insert(v);
        }
    }
    EXPECT_EQ(types, wanted);
    // Two skins sharing a template would leave fewer keys than types.
    EXPECT_EQ(keys.size(), types.size());
}

TEST_F(SkinViewsTest, EveryPinSkinHasTheThreePartsALevelPinIsMadeOf)
{
    std::set<int> types;
    for (const auto& view : views.at("pins")) {
        types.insert(view.at("pinType").get<int>());
        auto model = Load(view.at("pinTemplate"));
        ASSERT_TRUE(model && model->root());
        for (const char* part : {"Shaft", "Ring", "Hole"}) {
            const eng::Transform* child = model->root()->transform().Find(part);
            ASSERT_NE(child, nullptr) << view.dump() << " " << part;
            EXPECT_NE(child->gameObject().GetComponent<eng::MeshRenderer>(), nullptr) << part;
        }
    }
    // With the two checks below this pins the set exactly: 21 different integers from 0 to 20
    // leave no gap.
    EXPECT_EQ(types.size(), 21u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 20);
}

TEST_F(SkinViewsTest, EveryBallEffectHasAModelThatDrawsSomething)
{
    std::set<std::string> names;
    for (const auto& view : views.at("ballEffects")) {
        names.insert(view.at("effectName").get<std::string>());
        auto model = Load(view.at("effectTemplate"));
        ASSERT_TRUE(model && model->root());
        const eng::SceneObject& root = *model->root();
        // Either component is enough, but it must sit on the root itself.
        EXPECT_TRUE(root.GetComponent<eng::ParticleSystem>() != nullptr ||
                    root.GetComponent<eng::TrailRenderer>() != nullptr)
            << view.dump();
    }
    // The outer parentheses keep the macro from splitting the list at its commas. A missing or an
    // extra name fails; a repeated one is merged by the set.
    EXPECT_EQ(names, (std::set<std::string>{"EFF_FIRE", "EFF_LIGHTNING", "TRAIL_RAINBOW", "TRAIL_COLORED"}));
}

}  // namespace
