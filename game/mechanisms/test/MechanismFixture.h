#pragma once

#include "GameRegistration.h"

#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace pbtest {

// The game's one type table, as level files are read with it.
inline const eng::ComponentRegistry& MechanismTypes()
{
    static const eng::ComponentRegistry registry = [] {
        eng::ComponentRegistry r;
        RegisterGameComponentTypes(r);
        return r;
    }();
    return registry;
}

// A fixture level of test/fixtures read and instantiated into the world,
// which copies by the same type table until `keep` (the kept file) goes;
// null (with a test failure) when it does not load.
struct KeptLevel {
    std::unique_ptr<eng::Prefab> prefab;
    eng::World* world = nullptr;
    KeptLevel() = default;
    KeptLevel(const KeptLevel&) = delete;
    KeptLevel& operator=(const KeptLevel&) = delete;
    ~KeptLevel()
    {
        if (world != nullptr) {
            world->SetComponentRegistry(eng::ComponentRegistry::Main());
        }
    }
};

inline eng::SceneObject* LoadFixtureLevel(eng::World& world, const std::string& file, KeptLevel& keep)
{
    keep.world = &world;
    std::ifstream in(std::string(PINBLOOM_FIXTURES_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    world.SetComponentRegistry(MechanismTypes());  // copies remap their references by it
    keep.prefab = eng::Prefab::Load(text.str(), file, world, MechanismTypes(), &error);
    EXPECT_TRUE(keep.prefab != nullptr) << error;
    return keep.prefab != nullptr ? keep.prefab->Instantiate() : nullptr;
}

// The first object of that name under root (root included), or null.
inline eng::SceneObject* FindNamed(eng::SceneObject& root, const std::string& name)
{
    if (root.name() == name) {
        return &root;
    }
    for (eng::Transform* child : root.transform().children()) {
        if (eng::SceneObject* found = FindNamed(child->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace pbtest
