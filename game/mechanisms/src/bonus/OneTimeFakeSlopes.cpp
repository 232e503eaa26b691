/*
 * Removes a slope for good once two active balls have entered its trigger. The removal is saved
 * under PrefsKey, and Awake destroys the object on later loads.
 */
#include "game/mechanisms/bonus/OneTimeFakeSlopes.h"

#include "game/core/SaveModule.h"
#include "game/mechanisms/LayersController.h"

#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Game::Mechanisms {

void OneTimeFakeSlopes::Awake()
{
    if (Core::Save::SaveModule::HasKey(PrefsKey) && Core::Save::SaveModule::GetInt(PrefsKey) == 1) {
        gameObject().world().DestroyImmediate(&gameObject());
    }
}

void OneTimeFakeSlopes::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    const eng::Rigidbody2D* body = collision.otherCollider->attachedRigidbody();
    if (body == nullptr || body->gameObject().layer() != LayersController::ActiveBallLayer) {
        return;
    }
    // The first entry makes the count 1 and keeps the slope; the second makes it 2 and removes it.
    // Entries are counted, not distinct balls.
    if (++ballsPassed > 1) {
        gameObject().world().Destroy(&gameObject());
        Core::Save::SaveModule::SaveInt(PrefsKey, 1, true);
    }
}

}  // namespace Game::Mechanisms
