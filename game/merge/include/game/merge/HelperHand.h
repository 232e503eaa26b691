#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/MergeBoard.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Merge {

// The next useful move the helper hand points out.
enum class HandHint { None, Box, Collect, Merge, Bin, Play };

struct HandChoice {
    HandHint hint = HandHint::None;
    // The box's plant, the plant to send, the pair to merge, the plant for the bin.
    std::string first;
    std::string second;
    int cell = -1;
};

class HelperHandRules {
public:
    // In order: tap the box whose plant has the lowest stage (the first on a
    // tie), send a plant a room wants, merge the lowest equal pair, on a full
    // board throw the bin's proposal away (a bin hint even without one),
    // else go and play, unless a booster waits on the board.
    // `boxes` holds (cell, plant id) in the order the boxes came.
    static HandChoice Choose(const MergeBoard& board, const std::vector<std::pair<int, std::string>>& boxes,
                             const std::vector<RoomPlantSpotConfig>& spots);
};

// The greenhouse's helper hand: when the player leaves the screen alone (no
// press, no window, no plant flying in, no room shown), a finger shows the
// next move; a merge or a sale has it drag a look-alike of the plant across
// the board. A press, a window, an arrival or a change of the board hides
// it; the settings switch "MergeHelperHandEnabled" turns it off.
class GreenhouseHelperHand : public eng::Component {
public:
    ENG_COMPONENT(GreenhouseHelperHand)

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void StartHandHelper();
    void HideMergeTutorial();
    void ResetTimer() { m_idleTimer = 0.0f; }
    bool IsShowingTutorial() const { return m_showing; }
    HandHint ShownHint() const { return m_choice.hint; }
    eng::SceneObject* Dummy() const { return m_dummy.Get(); }
    // Whether a greenhouse screen that is not part of the heads-up display shows.
    static bool AnyWindowOpen();

    // The finger on the greenhouse's menu canvas.
    eng::Handle<eng::Text> finger;
    float mergeHintMoveSpeed = 5.0f;
    // Canvas units per second of the finger's approach in a tap hint.
    float uiHintMoveSpeed = 700.0f;

private:
    enum class Phase { Wait, Move, Tap, Pause };
    void Animate(float dt);
    void PlaceFingerAtWorld(const glm::vec3& world);
    void PlaceFinger(const glm::vec2& canvas);
    bool CanvasPointOfWorld(const glm::vec3& world, glm::vec2& canvas) const;
    bool TapTarget(glm::vec3& world) const;
    bool PlantPosition(const std::string& plantId, glm::vec3& world) const;
    void SetTapping(bool tapping);

    float m_idleTimer = 0.0f;
    bool m_showing = false;
    HandChoice m_choice;
    Phase m_phase = Phase::Wait;
    float m_phaseTime = 0.0f;
    glm::vec2 m_fingerAt{0.0f};
    glm::vec3 m_from{0.0f};
    glm::vec3 m_to{0.0f};
    eng::Handle<eng::SceneObject> m_dummy;
    std::vector<eng::Subscription> m_subscriptions;
};

}  // namespace Game::Merge
