#pragma once

#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec3.hpp>

namespace Game::Data {
class PuzzleCollectionData;
}

namespace Game::Rooms {

// The puzzle piece a level carries in place of its chest keys (the
// catalogue's "PuzzlePiece"). The first active ball that touches it (trigger
// or collision) gives one piece to the lowest unfinished picture, records
// that picture for the puzzle book shown after the level, plays the key
// sound and shrinks the piece away while the HUD's piece mark appears. A
// piece is collected once. Main thread only.
class PuzzlePieceLevelObject : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(PuzzlePieceLevelObject)
    static void Describe(eng::TypeBuilder<PuzzlePieceLevelObject>& t);

    void Start() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    // Collects the piece when `other` is an active ball and it is not used up.
    void OnEnter2D(const eng::SceneObject& other);

    // Seconds of the piece shrinking away after it was collected.
    float collectTime = 0.35f;
    bool usedUp = false;
    glm::vec3 initPos{0.0f};

    // The record the piece goes to; the data module's when unset (tests set one).
    Data::PuzzleCollectionData* record = nullptr;
};

}  // namespace Game::Rooms
