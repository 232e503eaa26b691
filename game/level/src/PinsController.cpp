/*
 * Gives the level's pins the look of the player's active skin. TakeModel turns the active pin type
 * into a model through the database and the template finder, and InitPinsModels puts that model on
 * the pins under the level root. A change of the pins data runs both again. ControllerInit only
 * takes the model, so the pins change when InitPinsModels is called with a level root present.
 */
#include "game/level/PinsController.h"

#include "game/core/DataEvents.h"
#include "game/core/FeatureRecords.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/core/Log.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace Game::Map {

PinsController::PinsController(Game::Views::PinViewDatabase database) : m_database(std::move(database)) {}

PinsController::~PinsController()
{
    ControllerDestroy();
}

void PinsController::ControllerInit(FindTemplate findTemplate, LevelRoot levelRoot)
{
    m_findTemplate = std::move(findTemplate);
    m_levelRoot = std::move(levelRoot);
    // A repeated init replaces the two callbacks but keeps the one subscription, so a data change
    // is not handled twice.
    if (!m_subscribed) {
        m_subscription =
            Events::DataEvents::DataEvents::OnPinsDataChanged().Subscribe([this] { OnPinsDataChanged(); });
        m_subscribed = true;
    }
    TakeModel();
}

// Can run more than once, as the destructor calls it again. The subscribed lambda holds this, so
// it has to be gone before the object is.
void PinsController::ControllerDestroy()
{
    if (m_subscribed) {
        Events::DataEvents::DataEvents::OnPinsDataChanged().Unsubscribe(m_subscription);
        m_subscribed = false;
    }
    m_pinModel = nullptr;
}

void PinsController::TakeModel()
{
    m_activePin = Game::Data::FeatureRecords::PinsData().ActivePin();
    // Cleared before the search, so that an unknown skin leaves no model from the previous one and
    // InitPinsModels returns early.
    m_pinModel = nullptr;
    for (const auto& view : m_database.pins) {
        if (view.pinType == m_activePin) {
            m_pinModel = m_findTemplate ? m_findTemplate(view.pinTemplate) : nullptr;
            return;
        }
    }
    eng::LogWarning("Pins", eng::Str("Pin skin ", m_activePin, " has no view; the pins keep their look"));
}

void PinsController::OnPinsDataChanged()
{
    TakeModel();
    InitPinsModels();
}

void PinsController::InitPinsModels()
{
    const eng::SceneObject* model = m_pinModel;
    eng::SceneObject* root = m_levelRoot ? m_levelRoot() : nullptr;
    if (model == nullptr || root == nullptr) {
        return;
    }
    for (Game::Mechanisms::PinObject* pin :
         root->GetComponentsInChildren<Game::Mechanisms::PinObject>(true)) {
        ApplySkin(*pin, *model);
    }
}

// A pin with a model container takes the whole model. Any other pin keeps its own meshes and only
// takes over materials, matched by name between the direct children of pin and model; a part
// without a namesake stays as it is.
void PinsController::ApplySkin(Game::Mechanisms::PinObject& pin, const eng::SceneObject& model)
{
    if (pin.pinModelContainer.Get() != nullptr) {
        pin.SetPinModel(model);
        return;
    }
    const eng::Transform& parts = pin.transform();
    for (std::size_t i = 0; i < parts.childCount(); ++i) {
        eng::Transform* part = parts.GetChild(i);
        auto* renderer = part != nullptr ? part->gameObject().GetComponent<eng::MeshRenderer>() : nullptr;
        if (renderer == nullptr) {
            continue;
        }
        const eng::Transform& looks = model.transform();
        for (std::size_t j = 0; j < looks.childCount(); ++j) {
            const eng::Transform* look = looks.GetChild(j);
            if (look == nullptr || look->gameObject().name() != part->gameObject().name()) {
                continue;
            }
            if (const auto* source = look->gameObject().GetComponent<eng::MeshRenderer>()) {
                renderer->SetSharedMaterials(source->sharedMaterials());
            }
            // The first namesake settles the part, even when it has no renderer to copy from.
            break;
        }
    }
}

}  // namespace Game::Map
