/*
 * Holds what the game areas plug into the core: makers for scene modules, record factories, scene
 * builders and a level list. Areas register through the setters, and the boot code and main module
 * read from Current(). That is the set installed with SetCurrent or, without one, a default set
 * filled by PlaceholderArea. Registration has to come before the reading code runs, since it does
 * not look again later.
 */
#include "game/core/GameAreas.h"

#include "game/core/PlaceholderArea.h"

#include <algorithm>

namespace Core::Startup {

namespace {

// An empty list: no level has a name.
class NoLevels final : public Game::Data::ILevelList {
public:
    std::string TryGetLevelName(int) const override { return {}; }
    int GetLevelsCount() const override { return 0; }
};

// Not owned: whoever installs a set must keep it alive until another one, or null, is installed.
GameAreas* g_installed = nullptr;

GameAreas& DefaultAreas()
{
    // The lambda runs once, on the first call, so the placeholder entries are in place before
    // anyone sees the default set.
    static GameAreas areas = [] {
        GameAreas made;
        GameStates::PlaceholderArea::Register(made);
        return made;
    }();
    return areas;
}

}  // namespace

void GameAreas::SetSceneModule(SceneModuleSlot slot, SceneModuleMaker make)
{
    // The slot is used directly as an array index, so it must be one of the real slots. Setting it
    // again replaces the earlier maker.
    m_sceneModules[static_cast<std::size_t>(slot)] = std::move(make);
}

void GameAreas::SetRecord(Game::Data::DataModule::Record record,
                          Game::Data::DataModule::RecordFactory factory)
{
    m_records[static_cast<std::size_t>(record)] = std::move(factory);
}

void GameAreas::SetSceneBuilder(std::string_view sceneName, eng::SceneBuilder builder)
{
    // Names are unique in the list: registering one again replaces its builder and keeps its
    // position, so the last registration wins.
    const auto found = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                                    [sceneName](const auto& entry) { return entry.first == sceneName; });
    if (found != m_sceneBuilders.end()) {
        found->second = std::move(builder);
    } else {
        m_sceneBuilders.emplace_back(std::string(sceneName), std::move(builder));
    }
}

void GameAreas::SetLevelList(LevelListMaker make)
{
    m_levelList = std::move(make);
}

std::shared_ptr<const Game::Data::ILevelList> GameAreas::MakeLevelList() const
{
    std::shared_ptr<const Game::Data::ILevelList> list = m_levelList ? m_levelList() : nullptr;
    // Covers both a missing maker and a maker that returns null, so callers can use the result
    // without a null test.
    if (list == nullptr) {
        list = std::make_shared<NoLevels>();
    }
    return list;
}

GameAreas& GameAreas::Current()
{
    return g_installed != nullptr ? *g_installed : DefaultAreas();
}

// Passing null goes back to the default set.
void GameAreas::SetCurrent(GameAreas* areas)
{
    g_installed = areas;
}

void GameAreas::ResetDefault()
{
    GameAreas& areas = DefaultAreas();
    // The set is assigned in place, so references to it from Current() stay valid, though
    // references to its old entries do not. An installed set is left alone and stays current.
    areas = GameAreas();
    GameStates::PlaceholderArea::Register(areas);
}

}  // namespace Core::Startup
