#pragma once

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class PointerSystem;
class SceneObject;
class TouchFeed;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;

// The swaying pot of a bonus level, holding a queue of coin balls: each tap
// of the primary pointer (not over the interface) releases the next ball,
// and a glow marks the one after it. A prompt invites a tap after 1 s
// without one and hides for 3 s after each. GiveOneMoreCoin appends the
// extra coin ball once. Reads the pointer from the engine's main touch feed
// and pointer router unless given others (tests).
class BallsPot : public eng::Component {
public:
    ENG_COMPONENT(BallsPot)
    static void Describe(eng::TypeBuilder<BallsPot>& t);

    static constexpr int kUiLayer = 5;
    static constexpr float kPromptAfterTapSeconds = 3.0f;

    static BallsPot* CurrentPot() { return s_current.Get(); }

    std::vector<eng::Handle<BallObject>> BallsToActivate;
    eng::Handle<BallObject> BallOneMoreCoin;
    eng::Handle<eng::SceneObject> Glow;
    float Speed = 1.0f;
    float Amplitude = 3.0f;
    eng::Handle<eng::SceneObject> TapToReleaseText;
    // Gives a queued ball its skin (the level's ball look: the coin in bonus levels).
    std::function<void(BallObject&)> setupModel;
    eng::TouchFeed* touches = nullptr;
    const eng::PointerSystem* pointers = nullptr;

    bool OneMoreCoinAlreadySpawned() const { return m_oneMoreCoinSpawned; }
    bool IsAllBallsDetached() const
    {
        return ballsActivated >= static_cast<std::int32_t>(BallsToActivate.size());
    }
    std::int32_t BallsActivated() const { return ballsActivated; }
    void GiveOneMoreCoin();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine Co_Prepare();
    void SpawnAnotherBall();
    bool PrimaryPointerWentDown(glm::vec2& where) const;
    bool IsPointerOverUi(const glm::vec2& screen) const;
    void MoveGlowTo(std::int32_t index, bool grow);

    bool m_oneMoreCoinSpawned = false;
    std::int32_t ballsActivated = 0;
    float timeToShowTapText = 1.0f;
    static inline eng::Handle<BallsPot> s_current;
};

}  // namespace Game::Mechanisms
