#pragma once

#include "game/economy/RewardData.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <functional>
#include <random>
#include <vector>

namespace eng {
class Image;
class SceneObject;
}  // namespace eng

namespace Game::Offers {

// A small animated scene that shows what a prize of one kind gives. Init
// resets it for a value (a skin or effect number; kinds that need none
// ignore it); Activate plays it once and calls back once its visible part
// is over. Its routine runs on its own object, so hiding the object ends it.
class OfferPreviewAbstract : public eng::Component {
public:
    OfferRewardType RewardType() const { return rewardType; }
    virtual void Init(int value) = 0;
    virtual void Activate(std::function<void()> done) = 0;

    OfferRewardType rewardType = OfferRewardType::Hard;
};

// Shows the previews of one prize kind and plays them on request.
class OfferPreviewManager : public eng::Component {
public:
    ENG_COMPONENT(OfferPreviewManager)
    // A manager over the whole of parent with a preview for gems, balls of
    // a skin, balls carrying an effect and a booster plant.
    static OfferPreviewManager& Build(eng::SceneObject& parent);

    // Each preview's object is shown exactly when it serves the kind; those
    // that do are reset with the value.
    void Init(OfferRewardType kind, int value);
    // Plays every preview of the kind.
    void Activate(OfferRewardType kind, std::function<void()> done);
    void RemapReferences(const eng::ReferenceMap& map) override;

    std::vector<eng::Handle<OfferPreviewAbstract>> previews;
};

// Pieces thrown up out of a spawn point that fall back under gravity: the
// flat 2D motion of the previews (impulses in reference units per second).
struct PreviewPiece {
    eng::Handle<eng::Image> image;
    glm::vec2 velocity{0.0f};
};

// Shared by the previews that throw pieces: spawning, the fall, the pop.
class ThrowingPreview : public OfferPreviewAbstract {
public:
    void Update() override;
    void RemapReferences(const eng::ReferenceMap& map) override;
    // Removes every thrown piece.
    void ClearPieces();
    const std::vector<PreviewPiece>& Pieces() const { return m_pieces; }

    glm::vec2 spawnPoint{0.0f, -40.0f};
    float spawnDeltaX = 60.0f;
    float minSize = 0.7f;
    float maxSize = 1.1f;
    float minDelay = 0.05f;
    float maxDelay = 0.12f;
    float pause = 0.6f;
    float destroyDelay = 0.05f;
    float force = 900.0f;
    float gravity = 2600.0f;
    int count = 8;

protected:
    eng::Image& Throw(const eng::Color& color, bool round, float sideShare);
    float Uniform(float low, float high);
    eng::Routine Pop(std::function<void()> done);

private:
    std::vector<PreviewPiece> m_pieces;
    std::minstd_rand m_random{7};
};

// Gems raining out of a tube that opens first and closes after.
class OfferHardPreview : public ThrowingPreview {
public:
    ENG_COMPONENT(OfferHardPreview)
    void Init(int value) override;
    void Activate(std::function<void()> done) override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::SceneObject> tube;
    // The tube slides down from above the top edge and back.
    float tubeStart = 40.0f;
    float tubeDestination = -14.0f;
    float appearTime = 0.3f;

private:
    void Reset();
    eng::Routine Play(std::function<void()> done);
};

// Balls of a skin tumbling out, then popping one by one. Also serves balls
// carrying an effect (rewardType BallEffect: the value is the effect).
class OfferBallPreview : public ThrowingPreview {
public:
    ENG_COMPONENT(OfferBallPreview)
    void Init(int value) override;
    void Activate(std::function<void()> done) override;
    int Value() const { return m_value; }

private:
    eng::Routine Play(std::function<void()> done);
    int m_value = -1;
    bool m_known = false;
};

// A booster plant that grows, turns, and shrinks away.
class OfferBoosterPlantPreview : public OfferPreviewAbstract {
public:
    ENG_COMPONENT(OfferBoosterPlantPreview)
    void Init(int value) override;
    void Activate(std::function<void()> done) override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::SceneObject> plant;
    float growTime = 0.4f;
    float rotateTime = 0.6f;
    float angle = 30.0f;

private:
    void Reset();
    eng::Routine Play(std::function<void()> done);
};

}  // namespace Game::Offers
