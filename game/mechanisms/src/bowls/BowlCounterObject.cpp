/*
 * Counts down ball hits on a closed bowl and opens its doors when the count reaches zero. Start,
 * SetCountCollisions and collisions all pass through UpdateCountCollisions, which redraws the
 * counter and decides whether to open. isOpen then makes later collisions leave the count alone.
 */
#include "game/mechanisms/bowls/BowlCounterObject.h"

#include "game/core/SoundModule.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Log.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/scene/SceneObject.h"

#include <string>

namespace Game::Map {

void BowlCounterObject::Describe(eng::TypeBuilder<BowlCounterObject>& t)
{
    t.Ref("counterText", &BowlCounterObject::counterText);
    t.Ref("counterTextAnimator", &BowlCounterObject::counterTextAnimator);
    t.Ref("doorsAnimator", &BowlCounterObject::doorsAnimator);
    t.Field("closeColor", &BowlCounterObject::closeColor, eng::Color(1, 0, 0, 1));
    t.Field("openColor", &BowlCounterObject::openColor, eng::Color(0, 1, 0, 1));
    // Writes the field directly, so setting it this way refreshes no text and opens no doors;
    // SetCountCollisions does both.
    t.Property<std::int32_t>("countCollisions", [](BowlCounterObject& b, std::int32_t v) {
         b.countCollisions = v;
     }).Range(0, 100000);
}

void BowlCounterObject::SetCountCollisions(std::int32_t value)
{
    countCollisions = value;
    UpdateCountCollisions(true);
}

void BowlCounterObject::Start()
{
    UpdateCountCollisions(false);
}

void BowlCounterObject::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    eng::LogInfo("Mechanisms", "collision enter ");
    if (isOpen) {
        return;
    }
    if (collision.otherBodyObject().layer() == Game::Mechanisms::LayersController::ActiveBallLayer) {
        --countCollisions;
        UpdateCountCollisions(true);
    }
}

// With a count of 2, one hit shows 1 in closeColor and returns early; the next shows 0 in
// openColor, plays the door animation and sets isOpen. playSound silences only the income sound,
// so a bowl that starts at 0 still plays its opening sound.
void BowlCounterObject::UpdateCountCollisions(bool playSound)
{
    eng::TextRenderer* text = counterText.Get();
    if (text != nullptr) {
        text->text = std::to_string(countCollisions);
    }
    if (eng::Animator* a = counterTextAnimator.Get()) {
        a->SetTrigger("Update");
    }
    auto* sound = Game::Sound::SoundModule::Instance();
    if (playSound && sound != nullptr) {
        sound->PlayIdleIncome();
    }
    if (countCollisions >= 1) {
        if (text != nullptr) {
            text->color = closeColor;
        }
        return;
    }
    if (text != nullptr) {
        text->color = openColor;
    }
    if (eng::Animator* doors = doorsAnimator.Get()) {
        doors->Play("OpenBottomDoors");
    }
    if (sound != nullptr) {
        sound->PlayBowlOpenSound(0.2f);
    }
    isOpen = true;
}

}  // namespace Game::Map
