#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace eng {
class Button;
class ReferenceMap;
class Text;
class Transform;
class World;
}  // namespace eng

namespace Game::Greenhouse::Menu {

// The greenhouse screen that pays the consolation for the plant kinds an
// old release removed. It is due while the plant record's
// plants-removed-on-migration flag is set; Collect pays
// migration0ConsolationReward hard currency ("Migration0"), clears the flag
// and closes the screen, so it does not come back. Main thread only.
class MigrationResultLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(MigrationResultLayout)

    // What the greenhouse provides: the flag of its plant record (clearing it
    // must store it at once) and whether a screen that comes first is open
    // (the no-ads offer, any greenhouse window). Unset: no flag, nothing open.
    struct Hooks {
        std::function<bool()> isPlantsRemovedOnMigration;
        std::function<void()> clearPlantsRemovedOnMigration;
        std::function<bool()> isAnyWindowActive;
    };
    static Hooks& GreenhouseHooks();

    static constexpr float kShowDelaySeconds = 0.8f;
    // The texts of the screen Create makes.
    static constexpr std::string_view kHeaderKey = "migration_label_header";
    static constexpr std::string_view kMessageKey = "migration_label_text";
    static constexpr std::string_view kHardLabelKey = "currency_label_gems";
    static constexpr std::string_view kCollectKey = "migration_button_collect";

    MigrationResultLayout();
    MigrationResultLayout(const MigrationResultLayout& other);

    // A plain screen of this kind, switched off, under parent (a menu
    // container), named "MigrationResultLayout". Its labels show their texts
    // in the current language from the first frame the screen is open.
    static MigrationResultLayout& Create(eng::World& world, eng::Transform* parent);

    // Whether the screen is due (the flag is set).
    static bool IsDue();
    // Waits, once per frame, while another greenhouse window is open, then
    // 0.8 s, then opens the screen through LayoutEvents. Run it on a host
    // that stays active (the greenhouse menu), not on the hidden screen.
    static eng::Routine ShowLayoutRoutine();

    bool IsOpen() const;
    void LayoutInit() override;
    void OnTransitionIn() override;
    void Collect();
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> HardAmount;
    eng::Handle<eng::Button> CollectButton;

private:
    eng::Subscription m_clickSubscription;
};

}  // namespace Game::Greenhouse::Menu
