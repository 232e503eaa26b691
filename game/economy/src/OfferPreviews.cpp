/*
 * Plays the short animations that show what an offer contains. The manager builds one hidden layer
 * for each kind of reward it can show; its Init turns on the layer that matches and its Activate
 * starts the animation there, with a callback for the end. The gem and ball previews share a base
 * that throws pieces, moves them by a simple gravity step in Update and clears them. Each
 * animation is a routine, and starting or initialising a preview stops the one still running, so
 * two never move the same objects.
 */
#include "game/economy/OfferPreviews.h"

#include "game/economy/BallsData.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/RewardsDisplay.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Image.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace Game::Offers {

namespace {

using Game::MainMenu::ScreenBuilder;

// The wait after a preview's visible part before it calls back.
constexpr float kTail = 0.7f;

// Anchors at the parent's corners together with a size delta of zero make the layer cover its
// parent at any size.
eng::SceneObject& Layer(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& object = eng::CreateUiObject(parent.world(), std::move(name), &parent.transform());
    auto& rect = eng::RectTransform::Ensure(object);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return object;
}

void Call(const std::function<void()>& done)
{
    if (done) {
        done();
    }
}

// Runs seconds of frames, handing each the elapsed share clamped to [0, 1];
// a time of 0 or less takes no frame.
template <typename Step>
eng::Routine Phase(float seconds, Step step)
{
    float left = seconds;
    while (left > 0.0f) {
        co_await eng::NextFrame();
        // Stopping at 0 makes the last step land on a share of exactly 1, however uneven the
        // frames are. For 0.5 s and frames of 0.2 s, left goes 0.3, 0.1, 0 and the shares are 0.4,
        // 0.8, 1.
        left = std::max(left - eng::Time::deltaTime, 0.0f);
        step(std::clamp(1.0f - left / seconds, 0.0f, 1.0f));
    }
}

}  // namespace

// ------------------------------------------------------------------ manager

OfferPreviewManager& OfferPreviewManager::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = Layer(parent, "Previews");
    // What the previews throw stays inside the block.
    root.AddComponent<eng::RectMask2D>();
    auto& manager = root.AddComponent<OfferPreviewManager>();

    eng::SceneObject& gems = Layer(root, "HardPreview");
    auto& hard = gems.AddComponent<OfferHardPreview>();
    hard.rewardType = OfferRewardType::Hard;
    eng::Image& tube = ScreenBuilder::Block(gems, "Tube", {90.0f, 40.0f}, RewardLook::kGem);
    auto& tubeRect = eng::RectTransform::Ensure(tube.gameObject());
    // Both anchors sit at the middle of the upper edge, so the tube's start and destination are
    // heights measured from there.
    tubeRect.anchorMin = tubeRect.anchorMax = {0.5f, 1.0f};
    tube.raycastTarget = false;
    hard.tube = &tube.gameObject();

    eng::SceneObject& balls = Layer(root, "BallPreview");
    auto& ball = balls.AddComponent<OfferBallPreview>();
    ball.rewardType = OfferRewardType::Ball;

    eng::SceneObject& effects = Layer(root, "BallEffectPreview");
    // Balls and ball effects use the same class; rewardType decides which values are accepted and
    // where the colour comes from.
    auto& effect = effects.AddComponent<OfferBallPreview>();
    effect.rewardType = OfferRewardType::BallEffect;

    eng::SceneObject& booster = Layer(root, "BoosterPlantPreview");
    auto& plant = booster.AddComponent<OfferBoosterPlantPreview>();
    plant.rewardType = OfferRewardType::BoosterPlants;
    eng::Image& leaf = ScreenBuilder::Block(booster, "Plant", {80.0f, 80.0f}, RewardLook::kBooster);
    leaf.sprite = ScreenBuilder::CircleSprite();
    leaf.raycastTarget = false;
    auto& leafRect = eng::RectTransform::Ensure(leaf.gameObject());
    leafRect.anchorMin = leafRect.anchorMax = {0.5f, 0.5f};
    plant.plant = &leaf.gameObject();

    manager.previews = {&hard, &ball, &effect, &plant};
    // All layers start hidden, and Init shows the one that is wanted.
    for (const auto& preview : manager.previews) {
        preview->gameObject().SetActive(false);
    }
    return manager;
}

// Switches off the previews of other kinds as it goes, so a kind without a preview, such as Coins
// or Pin, leaves them all hidden. The object is made active before its own Init runs.
void OfferPreviewManager::Init(OfferRewardType kind, int value)
{
    for (const auto& handle : previews) {
        OfferPreviewAbstract* preview = handle.Get();
        if (preview == nullptr) {
            continue;
        }
        const bool serves = preview->RewardType() == kind;
        preview->gameObject().SetActive(serves);
        if (serves) {
            preview->Init(value);
        }
    }
}

// The callback is copied for each preview that matches. With no preview of this kind nothing
// starts and done is not called.
void OfferPreviewManager::Activate(OfferRewardType kind, std::function<void()> done)
{
    for (const auto& handle : previews) {
        if (OfferPreviewAbstract* preview = handle.Get();
            preview != nullptr && preview->RewardType() == kind) {
            preview->Activate(done);
        }
    }
}

void OfferPreviewManager::RemapReferences(const eng::ReferenceMap& map)
{
    for (auto& preview : previews) {
        map.Remap(preview);
    }
}

// ------------------------------------------------------------------ thrown pieces

float ThrowingPreview::Uniform(float low, float high)
{
    // uniform_real_distribution requires low <= high, so an empty or reversed range yields low
    // without drawing a number.
    if (high <= low) {
        return low;
    }
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

// Adds one piece at the top centre with a random size, sideways offset and turn. Its sideways
// speed is a share of force: with a sideShare of 0.45 and a force of 400 it lies between -180 and
// 180, while the downward speed is the full 400.
eng::Image& ThrowingPreview::Throw(const eng::Color& color, bool round, float sideShare)
{
    const float size = 56.0f * Uniform(minSize, maxSize);
    eng::Image& piece =
        ScreenBuilder::Block(gameObject(), "Piece" + std::to_string(m_pieces.size()), {size, size}, color);
    piece.raycastTarget = false;
    if (round) {
        piece.sprite = ScreenBuilder::CircleSprite();
    }
    auto& rect = eng::RectTransform::Ensure(piece.gameObject());
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.anchoredPosition = spawnPoint + glm::vec2(Uniform(-spawnDeltaX, spawnDeltaX), 0.0f);
    piece.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, Uniform(0.0f, 180.0f)});
    // Thrown down and sideways out of the spawn point.
    m_pieces.push_back({&piece, {Uniform(-sideShare, sideShare) * force, -force}});
    return piece;
}

// Speed is updated before position. A piece falling at 400 under a gravity of 1000 reaches 500
// after a frame of 0.1 s and moves 50 down in it. Hidden pieces are skipped but stay in the list
// until ClearPieces.
void ThrowingPreview::Update()
{
    const float dt = eng::Time::deltaTime;
    for (PreviewPiece& piece : m_pieces) {
        eng::Image* image = piece.image.Get();
        if (image == nullptr || !image->gameObject().activeSelf()) {
            continue;
        }
        piece.velocity.y -= gravity * dt;
        auto& rect = eng::RectTransform::Ensure(image->gameObject());
        rect.anchoredPosition += piece.velocity * dt;
    }
}

// Destroys the pieces, unlike Pop, which merely hides them. A running routine must be stopped
// first, as Pop may be in the middle of this list.
void ThrowingPreview::ClearPieces()
{
    for (PreviewPiece& piece : m_pieces) {
        if (eng::Image* image = piece.image.Get()) {
            eng::Destroy(&image->gameObject());
        }
    }
    m_pieces.clear();
}

// Hides the pieces one after another in the order they were thrown, then waits and calls done. The
// loop keeps its place in m_pieces across the waits, so the list must not grow or shrink until it
// ends.
eng::Routine ThrowingPreview::Pop(std::function<void()> done)
{
    for (PreviewPiece& piece : m_pieces) {
        if (eng::Image* image = piece.image.Get()) {
            image->gameObject().SetActive(false);
        }
        co_await eng::WaitSeconds(destroyDelay);
    }
    co_await eng::WaitSeconds(kTail);
    Call(done);
}

void ThrowingPreview::RemapReferences(const eng::ReferenceMap& map)
{
    for (PreviewPiece& piece : m_pieces) {
        map.Remap(piece.image);
    }
}

// ------------------------------------------------------------------ gems

void OfferHardPreview::Init(int)
{
    // The routine has to stop before the reset, or it would go on moving the tube and throwing
    // gems afterwards.
    StopAllRoutines();
    Reset();
}

void OfferHardPreview::Reset()
{
    ClearPieces();
    if (eng::SceneObject* t = tube.Get()) {
        eng::RectTransform::Ensure(*t).anchoredPosition = {0.0f, tubeStart};
    }
}

// Restarting drops the earlier run; if that run had not yet reached its callback, the callback is
// not called.
void OfferHardPreview::Activate(std::function<void()> done)
{
    StopAllRoutines();
    StartRoutine(Play(std::move(done)));
}

eng::Routine OfferHardPreview::Play(std::function<void()> done)
{
    eng::Handle<eng::SceneObject> t = tube;
    // Builds a step for Phase that slides the tube between two heights. It holds its own copy of
    // the handle and checks it each time, since the tube may vanish during the move.
    const auto moveTube = [t](float from, float to) {
        return [t, from, to](float share) {
            if (t) {
                eng::RectTransform::Ensure(*t).anchoredPosition = {0.0f, from + (to - from) * share};
            }
        };
    };
    co_await Phase(appearTime, moveTube(tubeStart, tubeDestination));
    for (int i = 0; i < count; ++i) {
        eng::Image& gem = Throw(RewardLook::kGem, false, 0.45f);
        // Replaces the random turn from Throw, so that each square piece stands on its corner like
        // a gem.
        gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
        co_await eng::WaitSeconds(Uniform(minDelay, maxDelay));
    }
    co_await eng::WaitSeconds(pause);
    co_await Phase(appearTime, moveTube(tubeDestination, tubeStart));
    co_await eng::WaitSeconds(kTail);
    Call(done);
    // The callback has already run here; the last gems get two more seconds to fall before Reset
    // destroys them.
    co_await eng::WaitSeconds(2.0f);
    Reset();
}

void OfferHardPreview::RemapReferences(const eng::ReferenceMap& map)
{
    // The base handles the pieces, and the tube is this class's own reference, so both calls are
    // needed.
    ThrowingPreview::RemapReferences(map);
    map.Remap(tube);
}

// ------------------------------------------------------------------ balls

void OfferBallPreview::Init(int value)
{
    // A skin or effect without a look changes nothing: earlier balls stay.
    const bool known = rewardType == OfferRewardType::BallEffect
                           ? value >= 0 && value < OfferUtility::kBallEffectTypeCount
                           : Skins::IsDefinedBallType(value);
    if (!known) {
        return;
    }
    StopAllRoutines();
    m_value = value;
    // Stays true from the first known value on. If an unknown one follows, Activate plays the
    // earlier value again.
    m_known = true;
    ClearPieces();
}

void OfferBallPreview::Activate(std::function<void()> done)
{
    // Without a known value there is no colour to throw, so nothing starts and done is not called.
    if (!m_known) {
        return;
    }
    StopAllRoutines();
    StartRoutine(Play(std::move(done)));
}

eng::Routine OfferBallPreview::Play(std::function<void()> done)
{
    const eng::Color color = rewardType == OfferRewardType::BallEffect ? RewardLook::EffectColor(m_value)
                                                                       : RewardLook::BallColor(m_value);
    for (int i = 0; i < count; ++i) {
        Throw(color, true, 0.5f);
        co_await eng::WaitSeconds(Uniform(minDelay, maxDelay));
    }
    co_await eng::WaitSeconds(pause);
    // Pop takes over the callback and calls it after the last ball is hidden.
    co_await Pop(std::move(done));
}

// ------------------------------------------------------------------ booster plant

void OfferBoosterPlantPreview::Init(int)
{
    StopAllRoutines();
    Reset();
}

// A scale of zero hides the plant while its object stays active, ready to grow.
void OfferBoosterPlantPreview::Reset()
{
    if (eng::SceneObject* p = plant.Get()) {
        p->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        p->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
    }
}

void OfferBoosterPlantPreview::Activate(std::function<void()> done)
{
    StopAllRoutines();
    StartRoutine(Play(std::move(done)));
}

// Grows the plant from nothing to twice its size, turns it about its vertical axis by angle and
// shrinks it back to nothing. The steps run strictly one after another because each Phase is
// awaited.
eng::Routine OfferBoosterPlantPreview::Play(std::function<void()> done)
{
    eng::Handle<eng::SceneObject> p = plant;
    const auto scaleTo = [p](float from, float to) {
        return [p, from, to](float share) {
            if (p) {
                const float s = from + (to - from) * share;
                p->transform().SetLocalScale({s, s, s});
            }
        };
    };
    co_await Phase(growTime, scaleTo(0.0f, 2.0f));
    const float turn = angle;
    co_await Phase(rotateTime, [p, turn](float share) {
        if (p) {
            p->transform().SetLocalEulerAngles({0.0f, turn * share, 0.0f});
        }
    });
    co_await Phase(growTime, scaleTo(2.0f, 0.0f));
    co_await eng::WaitSeconds(kTail);
    Call(done);
    // The shrink has already brought the scale to zero; what this mainly restores is the rotation,
    // so that the next run starts unturned.
    Reset();
}

void OfferBoosterPlantPreview::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(plant);
}

}  // namespace Game::Offers
