/*
 * A puzzle piece lying in a level that the active ball collects on touch. Trigger and collision
 * callbacks both lead to OnEnter2D, where usedUp lets the first valid touch through and drops
 * later ones. That touch gives the player a piece and stores the picture's id in
 * puzzlePictureIdReceived, which the collection screen reads to reveal it. The object then
 * shrinks, the piece on the main menu layout is switched on, and the object is deactivated.
 */
#include "game/rooms/PuzzlePieceLevelObject.h"

#include "game/rooms/PuzzleCollectionData.h"

#include "game/core/DataModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutNames.h"
#include "game/core/Modules.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/LayersController.h"
#include "game/menus/GameplayScreens.h"

#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace Game::Rooms {

namespace {

Data::PuzzleCollectionData* RecordOfDataModule()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr
               ? data->GetAs<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData)
               : nullptr;
}

// Does nothing when the menu module is not registered or its layout is of another type; the
// dynamic_cast gives null in that case and also for a null layout.
void ShowHudPiece()
{
    using Core::GlobalManager::GlobalManager;
    if (!GlobalManager::HasModule<MainMenu::MainMenuModule>()) {
        return;
    }
    auto* hud = dynamic_cast<MainMenu::MainMenuLayout*>(
        GlobalManager::GetModule<MainMenu::MainMenuModule>()->GetLayout(
            Core::Menu::LayoutNames::MAIN_MENU_LAYOUT));
    if (eng::RectTransform* target = hud != nullptr ? hud->PuzzlePiece() : nullptr) {
        target->gameObject().SetActive(true);
    }
}

// Scales from the size at the start, not from the previous frame, so the steps do not compound:
// with 0.35 seconds in total and 0.175 left, the piece is at half size. A duration of zero skips
// the loop and goes straight to the last two steps.
eng::Routine ShrinkAway(eng::SceneObject* piece, float seconds)
{
    const glm::vec3 scale = piece->transform().localScale();
    for (float left = seconds; left > 0.0f;) {
        // The clamp makes the last step land exactly on scale 0.
        left = std::max(0.0f, left - eng::Time::deltaTime);
        piece->transform().SetLocalScale(scale * (seconds > 0.0f ? left / seconds : 0.0f));
        co_await eng::NextFrame();
    }
    ShowHudPiece();
    piece->SetActive(false);
}

}  // namespace

void PuzzlePieceLevelObject::Describe(eng::TypeBuilder<PuzzlePieceLevelObject>& t)
{
    t.Field("collectTime", &PuzzlePieceLevelObject::collectTime, 0.35f);
}

void PuzzlePieceLevelObject::Start()
{
    initPos = transform().position();
}

void PuzzlePieceLevelObject::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (collision.otherCollider != nullptr) {
        OnEnter2D(collision.otherCollider->gameObject());
    }
}

void PuzzlePieceLevelObject::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    if (collision.otherCollider != nullptr) {
        OnEnter2D(collision.otherCollider->gameObject());
    }
}

// Other layers return before usedUp is set, so they do not use the piece up.
void PuzzlePieceLevelObject::OnEnter2D(const eng::SceneObject& other)
{
    if (usedUp || other.layer() != Mechanisms::LayersController::ActiveBallLayer) {
        return;
    }
    // Set before anything is awarded, because the object stays active while it shrinks and can be
    // touched again.
    usedUp = true;
    // A record set on the object takes priority over the data module's. Without either, the touch
    // still plays the sound and the shrink.
    if (Data::PuzzleCollectionData* target = record != nullptr ? record : RecordOfDataModule()) {
        target->puzzlePictureIdReceived = target->GiveNewPuzzlePiece();
    }
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayKeySound(0.7f);
    }
    StartRoutine(ShrinkAway(&gameObject(), collectTime));
}

}  // namespace Game::Rooms
