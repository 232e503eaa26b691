// Building the largest shipped level from its file against parsing the same
// JSON alone, in one run: the level file read by the prefab reader through
// the game's registration table, instantiated into a scene, its meshes and
// shared materials resolved and its balls listed, then destroyed. The
// program prints both costs and their ratio (the aim: 3 or less, and under
// one frame of 16 ms). Then it plays the first level on the whole game,
// headless, from the start to the end of the completion animation, and
// prints how many times faster than real time that ran (the aim: 200).

#include "GameBootScenario.h"
#include "GameRegistration.h"

#include "game/core/GameplayEvents.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelLook.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LayersController.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The shipped level file with the most objects.
std::string LargestLevel(const eng::AssetCatalogue& catalogue, std::string& key)
{
    std::size_t best = 0;
    std::string text;
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (entry.type != "prefab" || !entry.file.starts_with("levels/")) {
            continue;
        }
        const auto bytes = catalogue.ReadBuiltIn(entry.file);
        if (bytes && bytes->size() > best) {
            best = bytes->size();
            text = *bytes;
            key = entry.key;
        }
    }
    return text;
}

template <class F>
double MedianMicroseconds(int rounds, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The first level on the whole game: frames of 1/60 s from the start (the
// player's first input) to the end of the completion animation.
int PlayFirstLevel()
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pinbloom-level-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    int result = 0;
    {
        pbtest::GameBootScenario::Options options;
        options.dataFolder = data;
        pbtest::GameBootScenario game(options);
        if (!game.Start()) {
            std::fprintf(stderr, "the game did not start\n");
            return 1;
        }
        for (int frame = 0; frame < 1800; ++frame) {
            game.RunFrames(1);
            const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
            if (map != nullptr && map->IsMapLoaded()) {
                break;
            }
        }
        bool over = false;
        const auto id =
            Events::GameplayEvents::GameplayEvents::OnCompleteAnimationOver().Subscribe([&] { over = true; });
        Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
        int frames = 0;
        const auto start = Clock::now();
        while (!over && frames < 60 * 60) {
            game.RunFrames(1);
            ++frames;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        Events::GameplayEvents::GameplayEvents::OnCompleteAnimationOver().Unsubscribe(id);
        if (!over) {
            std::fprintf(stderr, "the first level did not complete\n");
            result = 1;
        } else {
            const double gameSeconds = frames / 60.0;
            std::printf(
                "first level played:     %9.2f s of game time in %.3f s (%.0f times real time; aim: 200)\n",
                gameSeconds, wall, gameSeconds / wall);
        }
        game.Stop();
    }
    std::filesystem::remove_all(data);
    return result;
}

}  // namespace

int main()
{
    eng::Log::SetStderrEnabled(false);
    eng::AssetCatalogue catalogue;
    if (!catalogue.Initialize(PINBLOOM_ASSETS_DIR)) {
        std::fprintf(stderr, "the asset catalogue could not be read\n");
        return 1;
    }
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    eng::World world;
    world.SetComponentRegistry(registry);
    Game::Mechanisms::LayersController::InstallLayerNames(world);
    world.RegisterScene("Gameplay", [](eng::World&, eng::Scene&) {});
    world.LoadSceneNow("Gameplay");

    std::string key;
    const std::string text = LargestLevel(catalogue, key);
    if (text.empty()) {
        std::fprintf(stderr, "no level file found\n");
        return 1;
    }
    constexpr int kRounds = 60;
    std::size_t sink = 0;
    const double parse = MedianMicroseconds(kRounds, [&] {
        const nlohmann::json j = nlohmann::json::parse(text);
        sink += j.size();
    });
    std::size_t objects = 0;
    const double build = MedianMicroseconds(kRounds, [&] {
        std::unique_ptr<eng::Prefab> prefab = eng::Prefab::Load(text, key, world, registry);
        eng::SceneObject* level = prefab != nullptr ? prefab->Instantiate() : nullptr;
        if (level == nullptr) {
            return;
        }
        Game::Map::LevelLook::Resolve(*level, catalogue);
        Game::Map::MapTools::FindBalls(level->transform());
        (void)Game::Map::LevelDecor::LowestRendererY(*level);
        objects = Game::Map::MapTools::GetBalls().size();
        world.Destroy(level);
        prefab.reset();
        world.LoadSceneNow("Gameplay");  // frees what was destroyed
    });
    std::printf("level %s (%zu bytes, %zu balls)\n", key.c_str(), text.size(), objects);
    std::printf("parse the JSON alone:   %9.1f us\n", parse);
    std::printf("build the level:        %9.1f us\n", build);
    std::printf("ratio build / parse:    %9.2f (aim: 3 or less; build under 16000 us)\n", build / parse);
    return sink == 0 ? 1 : PlayFirstLevel();
}
