// How the map module loads a level: the queue's head, the decor, the plant
// holder and the colour scheme, which arrive in any order, and the model
// templates of the catalogue.

#include "game/level/MapModule.h"

#include "MapModuleSteps.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelLoaders.h"
#include "game/level/LevelLook.h"
#include "game/level/LevelObjects.h"
#include "game/level/LevelState.h"
#include "game/level/TemplateController.h"

#include "eng/app/DamagedInstall.h"
#include "game/core/FeatureRecords.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <memory>
#include <string>
#include <string_view>

namespace Game::Map {

using MapModuleSteps::kChannel;
using MapModuleSteps::Profile;

namespace {

// Builds a level in two stages: a map builder hands over the level's objects, then three loads
// (decor, plant holder, colour scheme) run beside each other. Each load's callback stores its
// result, sets an arrived flag and calls ContinueWhenDecorIsComplete, which lets the set-up go on
// once, when the last flag is set. A decor or holder that fails to load still counts as arrived,
// so the gate waits for answers and not for successes. Apart from this chain, ball and model
// templates are made from the loader's catalogue, and the models are cached by key.
constexpr std::string_view kBallColorMaterial = "MATERIAL_BALL_COLOR_";
constexpr const char* kInactiveBallMaterial = "MATERIAL_BALL_INACTIVE";
constexpr const char* kSimulatedBallMaterial = "MATERIAL_BALL_SIMULATED";
// World units added to the decor's height in bonus levels, so a decor placed at y = 2.0 ends at
// 3.3.
constexpr float kBonusDecorLift = 1.3f;

}  // namespace

// The ball list is emptied before the loader is checked, so a failed call leaves no balls of an
// earlier level behind. The builder is a member because it has to outlive this call: its callback
// enters OnMapLoaded.
void MapModule::CreateLevel()
{
    m_level.ResetBallList();
    if (loader == nullptr) {
        eng::LogError(kChannel, "No background loader: the level cannot be built");
        return;
    }
    m_builder = std::make_unique<Builders::MapBuilder>(
        *loader, [this](const Builders::MapBuilder::LoadedLevelEntity& entity) { OnMapLoaded(entity); });
    m_builder->BuildMap(transform());
}

// The type and the root are stored first because everything started below reads them: the keys and
// pieces, the decor's placing and the colour request.
void MapModule::OnMapLoaded(const Builders::MapBuilder::LoadedLevelEntity& entity)
{
    m_info = entity.Info;
    // The parsed assets stay with the preload queue, which releases them.
    m_info.LevelChunks.clear();
    // Must be set before SetupKeysAndPieces and the loads, which branch on the level type.
    m_levelType = m_info.Type;
    m_levelRoot = entity.Level;
    if (eng::SceneObject* root = m_levelRoot.Get()) {
        SetupKeysAndPieces(*root);
    }
    LevelModule::Loaders::LevelAssetLoad::Load(
        OwnAssets(), levelDecorRef,
        [this](std::shared_ptr<const eng::Prefab> decor) { OnDecorLoaded(std::move(decor)); });
    LoadPlantHolder();
    RequestColorScheme();
}

void MapModule::RequestColorScheme()
{
    // The level's colour scheme loads beside the decor and the plant holder;
    // the set-up goes on once all three are in, so the balls take their look
    // before they may fall.
    m_schemeArrived = loader == nullptr || loader->Assets().catalogue == nullptr;
    // Without a catalogue no scheme is requested and no callback will come, so the flag alone
    // opens this part of the gate.
    if (m_schemeArrived) {
        return;
    }
    const Data::PlayerData* profile = Profile();
    ColorSchemeSwitcher::Request request;
    request.type = m_levelType;
    // Without a profile the level counts as 0.
    request.userLevel = profile != nullptr ? profile->UserLevel() : 0;
    const Data::IRiddleRecord& riddle = Data::FeatureRecords::RiddleSaveData();
    // Turns a page and an index, both from 0, into one running number from 1, with nine riddles to
    // a page: page 0, index 0 gives 1, and page 2, index 4 gives 4 + 18 + 1 = 23.
    request.riddleNumber = riddle.CurrentLevelIndex() + riddle.PageIndex() * 9 + 1;
    request.rules = ColorSchemeRules::FromConfig(Config::LumenoConfig::Current());
    // The switcher is shared and can outlive this module, so the callback holds a weak reference
    // and tests it before it touches any member through the captured pointer.
    const std::weak_ptr<bool> alive = m_alive;
    ColorSchemeSwitcher::Shared().SetupColorScheme(std::move(request), [this, alive] {
        if (alive.expired()) {
            return;
        }
        m_schemeArrived = true;
        ContinueWhenDecorIsComplete();
    });
}

// Copies the loader's source, or the main one when there is no loader, and ties the copy to this
// module's lifetime token. The decor and the plant holder both load through it.
LevelModule::Loaders::LevelAssetSource MapModule::OwnAssets() const
{
    // Loads answered after this module is gone are dropped.
    LevelModule::Loaders::LevelAssetSource source =
        loader != nullptr ? loader->Assets() : LevelModule::Loaders::LevelAssetSource::Main();
    source.owner = m_alive;
    source.hasOwner = true;
    return source;
}

// The chosen key is kept in m_holderKey because the later steps need the same one: it is released
// under that key and named in the error messages. An empty key means no holder is wanted and
// counts as arrived at once.
void MapModule::LoadPlantHolder()
{
    // The plant holder of the completion flow in force, loaded beside the decor.
    m_holderKey = Config::LumenoConfig::Current().levelCompleteFlow.newFlow ? plantHolderTemplate
                                                                            : plantHolderTemplateOld;
    m_holderArrived = m_holderKey.empty();
    if (m_holderArrived) {
        return;
    }
    LevelModule::Loaders::LevelAssetLoad::Load(OwnAssets(), m_holderKey,
                                               [this](std::shared_ptr<const eng::Prefab> prefab) {
                                                   m_holderPrefab = std::move(prefab);
                                                   m_holderArrived = true;
                                                   ContinueWhenDecorIsComplete();
                                               });
}

// Called by each load's callback, in whatever order they come. All but the last return at the
// first test; m_decorComplete then keeps FinishSetup from running a second time.
void MapModule::ContinueWhenDecorIsComplete()
{
    if (!m_decorArrived || !m_holderArrived || !m_schemeArrived || m_decorComplete) {
        return;
    }
    // Set before the work starts, so a further call made during it returns at once.
    m_decorComplete = true;
    // The holder goes on the pot (under the decor).
    eng::SceneObject* decorObject = m_decorObject.Get();
    auto* pot = decorObject != nullptr
                    ? decorObject->GetComponentInChildren<LevelComplete::CompletePointView>(true)
                    : nullptr;
    if (!m_holderKey.empty()) {
        // A pot is only found inside a decor object, so the decor is not null where its transform
        // is used. A missing prefab or a missing pot both end in the error below, and the set-up
        // still goes on without a plant.
        eng::SceneObject* holderObject = m_holderPrefab != nullptr && pot != nullptr
                                             ? m_holderPrefab->Instantiate(&decorObject->transform())
                                             : nullptr;
        if (holderObject == nullptr) {
            eng::LogError(kChannel,
                          "The plant holder " + m_holderKey + " could not be placed; the pot shows no plant");
        } else if (auto* holder = holderObject->GetComponent<FinishPlantHolder>()) {
            pot->SetPlantHolder(*holder);
        } else {
            eng::LogError(kChannel,
                          "The plant holder " + m_holderKey + " has no FinishPlantHolder on its root");
        }
        if (eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr) {
            if (holderObject != nullptr) {
                // The look is resolved on the placed copy while the prefab is still held, before
                // the key is released below.
                LevelLook::Resolve(*holderObject, *catalogue);
            }
            // Released whenever the load delivered a prefab, even if it could not be placed; a
            // failed load delivered nothing to give back.
            if (m_holderPrefab != nullptr) {
                catalogue->Release(m_holderKey);
            }
        }
        m_holderPrefab.reset();
    }
    FinishSetup();
}

// Places the decor under the module, fits it to the level and opens the decor's part of the gate.
// The steps after the load check the decor object for null, as it may not be there.
void MapModule::OnDecorLoaded(std::shared_ptr<const eng::Prefab> decor)
{
    eng::SceneObject* root = m_levelRoot.Get();
    if (decor == nullptr) {
        // Every level is built into the one decor: without it none can be won.
        eng::DamagedInstall::Report("the level decor " + levelDecorRef +
                                    " could not be loaded; no level has a pot");
    } else {
        eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
        m_decorObject = eng::Handle<eng::SceneObject>(decor->Instantiate(&transform()));
        if (catalogue != nullptr) {
            if (m_decorObject.Get() != nullptr) {
                LevelLook::Resolve(*m_decorObject.Get(), *catalogue);
            }
            catalogue->Release(levelDecorRef);
        }
    }
    eng::SceneObject* decorObject = m_decorObject.Get();
    LevelDecor* levelDecor = decorObject != nullptr ? decorObject->GetComponent<LevelDecor>() : nullptr;
    m_decor = eng::Handle<LevelDecor>(levelDecor);
    if (levelDecor != nullptr && root != nullptr) {
        levelDecor->PositionObjects(*root);
        const auto* settings = root->GetComponent<LevelCameraSettings>();
        // The sides stay on unless the level root carries camera settings that switch them off; a
        // root without settings keeps them.
        if (settings != nullptr && !settings->SideCollidersEnabled) {
            levelDecor->DisableSides();
        }
    }
    // The lift comes after PositionObjects, so it is added to the height that call left.
    if (m_levelType == LevelType::Bonus) {
        if (decorObject != nullptr) {
            glm::vec3 p = decorObject->transform().position();
            p.y += kBonusDecorLift;
            decorObject->transform().SetPosition(p);
        }
        // The bonus start is recorded whether or not there is a decor object to lift.
        if (Data::PlayerData* profile = Profile()) {
            profile->OnBonusLevelStart();
        }
    }
    // Set last, since the gate may go straight on to look for the pot in m_decorObject. It is set
    // after a failed load too.
    m_decorArrived = true;
    ContinueWhenDecorIsComplete();
}

void MapModule::RegisterTemplates()
{
    // The level scene's templates, inactive under the module: the colours of
    // active balls (the catalogue's MATERIAL_BALL_COLOR_0, _1, ..., which the
    // colour scheme recolours in place) and the two grey balls. The
    // particles keep their built-in burst.
    TemplateController::Clear();
    // The old templates are cleared above even when there is no catalogue to make new ones from.
    const eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
    if (catalogue == nullptr) {
        return;
    }
    eng::World& world = gameObject().world();
    eng::SceneObject& holder = world.CreateObject("Templates");
    holder.transform().SetParent(&transform(), false);
    // Switched off before it gets children, so no template under it is ever active in the
    // hierarchy while the holder stays off.
    holder.SetActive(false);
    m_templates = eng::Handle<eng::SceneObject>(&holder);
    // Makes a bare object with a renderer that shares the catalogue's material instead of copying
    // it, so a recolouring in place shows on the template too. Returns null, and creates no
    // object, when the material cannot be had.
    auto addTemplate = [&](const std::string& name, const std::string& material, eng::Transform& parent) {
        std::shared_ptr<eng::Material> shared = LevelLook::MaterialFor(material, *catalogue);
        if (shared == nullptr) {
            return static_cast<eng::SceneObject*>(nullptr);
        }
        eng::SceneObject& object = world.CreateObject(name);
        object.transform().SetParent(&parent, false);
        object.AddComponent<eng::MeshRenderer>().SetSharedMaterial(std::move(shared));
        return &object;
    };
    eng::SceneObject& colours = world.CreateObject("BallColors");
    colours.transform().SetParent(&holder.transform(), false);
    for (int i = 0;; ++i) {
        const std::string key = std::string(kBallColorMaterial) + std::to_string(i);
        // Counting stops at the first missing number: with keys 0, 1 and 3 in the catalogue, only
        // 0 and 1 are used.
        if (!catalogue->CanLocate(key)) {
            break;
        }
        addTemplate(key, key, colours.transform());
    }
    if (colours.transform().childCount() > 0) {
        TemplateController::AddTemplate(TemplateKeys::BALL_TEMPLATES, &colours);
    }
    if (catalogue->CanLocate(kInactiveBallMaterial)) {
        TemplateController::AddTemplate(
            TemplateKeys::BALL_INACTIVE,
            addTemplate("NonActiveBall", kInactiveBallMaterial, holder.transform()));
    }
    if (catalogue->CanLocate(kSimulatedBallMaterial)) {
        TemplateController::AddTemplate(
            TemplateKeys::BALL_SIMULATED,
            addTemplate("SimulatedBall", kSimulatedBallMaterial, holder.transform()));
    }
}

// Loads a model on its first request and answers from m_models afterwards. The cache owns the
// prefab, so the returned root is borrowed and must not outlive its entry.
const eng::SceneObject* MapModule::ModelTemplate(const std::string& key)
{
    if (const auto it = m_models.find(key); it != m_models.end()) {
        return it->second != nullptr ? it->second->root() : nullptr;
    }
    // The empty slot is entered before loading, so a failure is remembered as well: a later
    // request for the same key returns null without another read or log line.
    std::shared_ptr<const eng::Prefab>& slot = m_models[key];
    eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
    const eng::ComponentRegistry* registry = loader != nullptr ? loader->Assets().registry : nullptr;
    const eng::AssetEntry* entry = catalogue != nullptr ? catalogue->Find(key) : nullptr;
    if (entry == nullptr || entry->type != "prefab" || registry == nullptr) {
        eng::LogError(kChannel, "No model template " + LevelModule::LevelKeys::ForLog(key));
        return nullptr;
    }
    const auto text = catalogue->ReadBuiltIn(entry->file);
    std::string error;
    std::unique_ptr<eng::Prefab> prefab =
        text ? eng::Prefab::Load(*text, entry->file, gameObject().world(), *registry, &error) : nullptr;
    if (prefab == nullptr || prefab->root() == nullptr) {
        eng::LogError(kChannel, "The model template " + LevelModule::LevelKeys::ForLog(key) +
                                    " is unreadable: " + error);
        return nullptr;
    }
    // The look is resolved while the prefab can still be changed; the cache holds it as const.
    LevelLook::Resolve(*prefab->root(), *catalogue);
    slot = std::shared_ptr<const eng::Prefab>(std::move(prefab));
    return slot->root();
}

// A normal level that is due a puzzle piece gets the piece in place of its chest keys. If the
// piece's model is missing, the keys are still thinned, with no key offered; every other level
// lets the user's level decide the offer.
void MapModule::SetupKeysAndPieces(eng::SceneObject& root)
{
    const Data::PlayerData* profile = Profile();
    const int userLevel = profile != nullptr ? profile->UserLevel() : 0;
    if (m_levelType == LevelType::Normal &&
        Data::FeatureRecords::PuzzleCollectionData().ShouldGivePuzzlePieceOnLevel()) {
        if (const eng::SceneObject* piece = ModelTemplate(puzzlePieceLevelObject)) {
            Builders::MapBuilder::SpawnPuzzlePieceInsteadOfChestKeys(root, *piece, eng::Random::Shared());
        } else {
            Builders::MapBuilder::LeaveOneChestKey(root, false, eng::Random::Shared());
        }
        return;
    }
    Builders::MapBuilder::LeaveOneChestKey(root, Builders::MapBuilder::IsChestKeyOffered(userLevel),
                                           eng::Random::Shared());
}
}  // namespace Game::Map
