// Sprite keys of a built level become the pictures the engine draws: a sprite
// renderer's key and the sprite fields of components that take them by key.
#include "LevelTestAssets.h"

#include "game/level/LevelLook.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/ShapeSprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A component with one sprite field given by key.
class PictureHolder : public eng::Component, public Game::Map::SpriteKeyUser {
public:
    ENG_COMPONENT(PictureHolder)
    void ResolveSprites(const SpriteLookup& spriteFor) override { picture = spriteFor(key); }
    // The key is the input set by the test; picture holds what the lookup returned for it, null
    // when there is no such sprite.
    std::string key;
    std::shared_ptr<eng::Sprite> picture;
};

// Builds a small catalogue with two usable sprites and three entries that must give none, then
// opens it for the tests. LevelLook is reached through static calls, so it is reset before and
// after each test to keep one test's results out of the next.
class LevelSpritesTest : public ::testing::Test {
protected:
    LevelSpritesTest()
    {
        eng::Log::SetStderrEnabled(false);
        Game::Map::LevelLook::Reset();
        assets.AddAsset("hand", "sprite", R"({"shape": "GuideHand"})");
        assets.AddAsset("pressed", "sprite", R"({"shape": "GuideHandPressed"})");
        // Both this entry and the next are valid JSON of the right type; one names a shape that
        // does not exist, the other names none at all.
        assets.AddAsset("odd", "sprite", R"({"shape": "Teapot"})");
        assets.AddAsset("shapeless", "sprite", R"({"colour": "red"})");
        assets.AddAsset("wall", "material", R"({"shader": "Lit"})");
        // Open writes the list of entries to disk before the catalogue reads it, so every asset
        // has to be added before this call.
        EXPECT_TRUE(assets.Open(catalogue));
    }
    ~LevelSpritesTest() override
    {
        engine.world().Clear();
        Game::Map::LevelLook::Reset();
        eng::Log::SetStderrEnabled(true);
    }

    // Members are destroyed in reverse order, so the folder outlives the catalogue that was opened
    // on it.
    LevelTestAssets assets;
    eng::AssetCatalogue catalogue;
    eng::Engine engine;
};

TEST_F(LevelSpritesTest, KnownKeysGetTheirPictureAndOthersALogLineAndNoSprite)
{
    struct Case {
        const char* key;
        // Points to the shared pointer that ShapeSprites hands out by reference, so the checks
        // below ask for the very same sprite object and not merely a similar one.
        const std::shared_ptr<eng::Sprite>* sprite;  // null: none
        const char* logged;                          // "" when nothing is logged
    };
    const Case cases[] = {
        {"hand", &eng::ShapeSprites::GuideHand(), ""},
        {"pressed", &eng::ShapeSprites::GuideHandPressed(), ""},
        {"missing", nullptr, "no sprite asset \"missing\""},
        {"wall", nullptr, "no sprite asset \"wall\""},  // a key of another type
        {"odd", nullptr, "sprite asset \"odd\" names no known shape"},
        {"shapeless", nullptr, "sprite asset \"shapeless\" names no known shape"},
    };
    EXPECT_EQ(eng::ShapeSprites::Named("guidehand"), nullptr);  // names are exact
    eng::SceneObject& root = engine.world().CreateObject("Level");
    // Filled in the order of the cases, so parts[i] belongs to cases[i].
    std::vector<eng::SceneObject*> parts;
    for (const Case& c : cases) {
        eng::SceneObject& child = engine.world().CreateObject(c.key, &root.transform());
        parts.push_back(&child);
        child.AddComponent<eng::SpriteRenderer>().spriteKey = c.key;
        child.AddComponent<PictureHolder>().key = c.key;
        child.SetActive(false);  // inactive parts are resolved too
    }
    // The capture has to exist before Resolve runs, or the lines counted below would be missed.
    eng::LogCapture log;
    Game::Map::LevelLook::Resolve(root, catalogue);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const eng::SceneObject* child = parts[i];
        const std::shared_ptr<eng::Sprite> expected = c.sprite != nullptr ? *c.sprite : nullptr;
        EXPECT_EQ(child->GetComponent<eng::SpriteRenderer>()->sprite(), expected) << c.key;
        EXPECT_EQ(child->GetComponent<PictureHolder>()->picture, expected) << c.key;
        if (*c.logged != '\0') {
            // Once per key, though two components name it.
            EXPECT_EQ(log.Count(c.logged), 1u) << c.key;
        }
    }
}

}  // namespace
