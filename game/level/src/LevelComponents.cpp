/*
 * Measures level pieces by their renderers' bounds, sets the pot below the finished level and
 * reports balls that fall into it. Chunk gives a piece's padded height and centre offset, and
 * LevelDecor shifts the pot and the objects that go with it to suit the level's lowest renderer.
 * CompleteTriggerListener passes on each active ball once by moving it to another layer.
 */
#include "game/level/LevelComponents.h"

#include "game/core/SoundModule.h"

#include "eng/core/Log.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/Renderer.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <limits>

namespace Game::Map {

namespace {

// Widens bottom and top by the leaves below t. A renderer on an object that has children is not
// measured.
void MeasureLeaves(const eng::Transform& t, float& bottom, float& top)
{
    if (t.childCount() > 0) {
        for (const eng::Transform* child : t.children()) {
            MeasureLeaves(*child, bottom, top);
        }
        return;
    }
    if (const eng::Renderer* renderer = t.gameObject().GetComponent<eng::Renderer>()) {
        const eng::Bounds bounds = renderer->bounds();
        if (!bounds.empty) {
            bottom = std::min(bottom, bounds.min().y);
            top = std::max(top, bounds.max().y);
        }
    }
}

}  // namespace

// Returns false when nothing could be measured; bottom and top then hold the extreme start values
// and must not be used.
bool Chunk::LeafBounds(const eng::SceneObject& chunk, float& bottom, float& top)
{
    bottom = std::numeric_limits<float>::max();
    top = -std::numeric_limits<float>::max();
    MeasureLeaves(chunk.transform(), bottom, top);
    return bottom <= top;
}

float Chunk::GetChunkSize(const eng::SceneObject& chunk, float& offsetY)
{
    float bottom = 0.0f;
    float top = 0.0f;
    if (!LeafBounds(chunk, bottom, top)) {
        // No measurable renderer: an authoring error. Measured as 0 so that
        // the chunks below keep finite positions.
        eng::LogError("level",
                      "Chunk " + chunk.name() + " has no renderer to measure; its height is taken as 0");
        bottom = top = 0.0f;
    }
    offsetY = 0.0f;
    if (const Chunk* padding = chunk.GetComponent<Chunk>()) {
        top += padding->TopPadding;
        bottom -= padding->BottomPadding;
        // Distance from the padded middle to the measured one: bounds -2..3 with 1 above and 2
        // below become -4..4, so the size is 8 and the offset 0.5.
        offsetY = (padding->BottomPadding - padding->TopPadding) * 0.5f;
    }
    return top - bottom;
}

void CompleteTriggerListener::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    // Whatever falls in is heard (at most once per sound window); only active balls count.
    if (Sound::SoundModule* sound = Sound::SoundModule::Instance()) {
        sound->PlayBallFinishEnterSound();
    }
    eng::SceneObject& body = collision.otherBodyObject();
    const eng::World& world = gameObject().world();
    const int activeLayer = world.NameToLayer("ActiveBall");
    if (activeLayer < 0 || body.layer() != activeLayer) {
        return;
    }
    const int inactiveLayer = world.NameToLayer("NonActiveBall");
    // The layer changes before the signal goes out, so the same ball entering again fails the test
    // above and is not counted twice.
    if (inactiveLayer >= 0) {
        body.SetLayer(inactiveLayer);
    }
    ballEntered.Send(body);
}

float LevelDecor::LowestRendererY(const eng::SceneObject& root)
{
    std::vector<eng::Renderer*> renderers;
    root.GetComponentsInChildren(renderers, false);
    float bottom = std::numeric_limits<float>::max();
    for (const eng::Renderer* renderer : renderers) {
        if (!renderer->enabled()) {
            continue;
        }
        const eng::Bounds bounds = renderer->bounds();
        if (!bounds.empty) {
            bottom = std::min(bottom, bounds.min().y);
        }
    }
    // Without a measurable renderer the level's bottom is taken as 0, which keeps the pot at a
    // finite height.
    return bottom == std::numeric_limits<float>::max() ? 0.0f : bottom;
}

void LevelDecor::PositionObjects(const eng::SceneObject& levelRoot)
{
    eng::SceneObject* pot = CompletePoint.Get();
    if (pot == nullptr) {
        eng::LogError("level", "The level decor has no pot");
        return;
    }
    const float bottom = LowestRendererY(levelRoot);
    glm::vec3 potPosition = pot->transform().position();
    // The shift that brings the pot to kPotBelowLevel under the lowest renderer. The followers get
    // the same shift plus 0.9, so calling this again would raise them once more.
    const float c = bottom - kPotBelowLevel - potPosition.y;
    potPosition.y += c;
    pot->transform().SetPosition(potPosition);
    for (std::size_t i = 0; i < MoveWithCompletePoint.size(); ++i) {
        eng::SceneObject* follower = MoveWithCompletePoint[i].Get();
        if (follower == nullptr) {
            continue;
        }
        glm::vec3 p = follower->transform().position();
        p.y += c + 0.9f;
        follower->transform().SetPosition(p);
        // The position in the list carries meaning: the third and fourth followers are hidden, so
        // empty entries must keep their slots.
        if (i == 2 || i == 3) {
            follower->SetActive(false);
        }
    }
}

void LevelDecor::DisableSides()
{
    for (const auto& side : sides) {
        if (eng::SceneObject* object = side.Get()) {
            gameObject().world().Destroy(object);
        }
    }
    // Emptied so that a second call finds nothing to destroy.
    sides.clear();
}

}  // namespace Game::Map
