// Feeds arbitrary bytes to the level-file reader (eng::Prefab::Load) with the
// game's whole registration table and the shipped asset catalogue, as the
// level flow and tools/levelcheck read a level, chunk or decor file. A
// refused file must only give an error; nothing may crash, leak or hit
// undefined behaviour, and nothing of a refused file may stay in the world.

#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Rig {
    Rig()
    {
        eng::Log::SetStderrEnabled(false);
        catalogue.Initialize(PINBLOOM_ASSETS_DIR);
        RegisterGameComponentTypes(registry);
        registry.SetAssetCatalogue(&catalogue);
        world.SetComponentRegistry(registry);
    }
    eng::AssetCatalogue catalogue;
    eng::ComponentRegistry registry;
    eng::World world;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig* rig = new Rig();
    const std::size_t objectsBefore = rig->world.ObjectCount();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<eng::Prefab> prefab =
        eng::Prefab::Load(text, "levels/Fuzz.json", rig->world, rig->registry, &error);
    if (!prefab && error.empty()) {
        std::abort();  // a refused file always says why
    }
    prefab.reset();
    rig->world.RunDestroy();
    if (rig->world.ObjectCount() != objectsBefore) {
        std::abort();  // a file's objects outlived its prefab
    }
    return 0;
}
