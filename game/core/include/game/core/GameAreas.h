#pragma once

#include "game/core/DataModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/ILevelList.h"
#include "game/core/StartupHooks.h"

#include "eng/scene/World.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core::Startup {

// The scene states whose module a game area provides.
enum class SceneModuleSlot {
    Splash,       // "Loader"
    GameProcess,  // "Gameplay": the level flow
    Greenhouse,   // "Gallery": the merge grid
    Room,         // "Room1"
};

// What the game areas add to the core, in one place: each area's Register
// function fills it (its scene module, its saved records, its scene builders,
// its start-up steps), and the composition owns it and installs it with
// SetCurrent before the game boots. A later registration of the same slot,
// record, scene or step replaces the earlier one, so an area registered after
// the placeholders takes their place. Without an installed one the core runs
// on a default holding only the placeholders (its own tests do). Main thread
// only.
class GameAreas {
public:
    // Creates a scene module and registers it in the module registry,
    // uninitialised (its scene state initialises it on entry); returns it.
    using SceneModuleMaker = std::function<BaseControllers::IModule*()>;
    using LevelListMaker = std::function<std::shared_ptr<const Game::Data::ILevelList>()>;

    GameAreas() = default;
    GameAreas(const GameAreas&) = delete;
    GameAreas& operator=(const GameAreas&) = delete;
    GameAreas(GameAreas&&) = default;
    GameAreas& operator=(GameAreas&&) = default;

    void SetSceneModule(SceneModuleSlot slot, SceneModuleMaker make);
    // The usual maker: a registry-owned T, updated every frame when updatable.
    template <class T>
    void SetSceneModule(SceneModuleSlot slot, bool updatable)
    {
        SetSceneModule(slot, [updatable]() -> BaseControllers::IModule* {
            return GlobalManager::GlobalManager::CreateModule<T>(updatable, false);
        });
    }
    // The record's factory (see DataModule::RecordFactory); an empty one goes
    // back to the data module's default.
    void SetRecord(Game::Data::DataModule::Record record, Game::Data::DataModule::RecordFactory factory);
    // The builder of a state scene ("Gameplay", "Gallery", "Room1"); "Boot"
    // and "Loader" are the core's and are not taken from here.
    void SetSceneBuilder(std::string_view sceneName, eng::SceneBuilder builder);
    void SetLevelList(LevelListMaker make);
    // The plant and room access the save migration uses (the greenhouse and
    // rooms areas); without one, a save that needs its plants moved keeps
    // them where they are (and says so).
    void SetMigrationRecords(std::shared_ptr<Game::Data::MigrationRecords> records)
    {
        m_migrationRecords = std::move(records);
    }

    // The start-up steps (see StartupHooks).
    StartupHooks startup;

    // Read by the core.
    const SceneModuleMaker& SceneModule(SceneModuleSlot slot) const
    {
        return m_sceneModules[static_cast<std::size_t>(slot)];
    }
    const Game::Data::DataModule::RecordFactory& RecordFactoryOf(Game::Data::DataModule::Record record) const
    {
        return m_records[static_cast<std::size_t>(record)];
    }
    const std::vector<std::pair<std::string, eng::SceneBuilder>>& SceneBuilders() const
    {
        return m_sceneBuilders;
    }
    const std::shared_ptr<Game::Data::MigrationRecords>& migrationRecords() const
    {
        return m_migrationRecords;
    }
    // The registered list, or an empty one when no area gave one.
    std::shared_ptr<const Game::Data::ILevelList> MakeLevelList() const;

    // The installed areas, else the default (placeholders only).
    static GameAreas& Current();
    // Installs areas that outlive their use (the composition's); nullptr
    // goes back to the default.
    static void SetCurrent(GameAreas* areas);
    // A fresh default (tests).
    static void ResetDefault();

private:
    std::array<SceneModuleMaker, 4> m_sceneModules;
    std::array<Game::Data::DataModule::RecordFactory, Game::Data::DataModule::kRecordCount> m_records;
    std::vector<std::pair<std::string, eng::SceneBuilder>> m_sceneBuilders;
    LevelListMaker m_levelList;
    std::shared_ptr<Game::Data::MigrationRecords> m_migrationRecords;
};

}  // namespace Core::Startup
