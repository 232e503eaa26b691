#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"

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

// The greenhouse screen that reports the compensation the move of plants
// into rooms paid ("NewMetaMigrSoft", "NewMetaMigrHard"; already added to
// the balances by the migration). It is due while "NewMetaMigrSoft" exists;
// Collect deletes both keys (flushed), closes the screen and points the
// player at the rooms with a tutorial message. Main thread only.
class NewMetaMigrationResultLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(NewMetaMigrationResultLayout)

    static constexpr std::string_view kSoftKey = "NewMetaMigrSoft";
    static constexpr std::string_view kHardKey = "NewMetaMigrHard";
    static constexpr std::string_view kOpenRoomTutorKey = "gallery_label_tutor_open_room";
    // The texts of the screen Create makes.
    static constexpr std::string_view kHeaderKey = "new_meta_migration_label_header";
    static constexpr std::string_view kMessageKey = "new_meta_migration_label_text";
    static constexpr std::string_view kSoftLabelKey = "currency_label_coins";
    static constexpr std::string_view kHardLabelKey = "currency_label_gems";
    static constexpr std::string_view kCollectKey = "migration_button_collect";

    // The greenhouse tutorial's message box. Unset: nothing is shown.
    struct Hooks {
        std::function<void(std::string_view textKey)> showTutorMessage;
        std::function<void()> hideTutorMessage;
    };
    static Hooks& TutorHooks();

    NewMetaMigrationResultLayout();
    NewMetaMigrationResultLayout(const NewMetaMigrationResultLayout& other);

    // A plain screen of this kind, switched off, under parent (a menu
    // container), named "NewMetaMigrationResultLayout". Its labels show their
    // texts in the current language from the first frame the screen is open.
    static NewMetaMigrationResultLayout& Create(eng::World& world, eng::Transform* parent);

    static bool IsDue();

    // Reads both amounts once ("+<amount>").
    void LayoutInit() override;
    void OnTransitionIn() override;
    void Collect();
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> SoftAmount;
    eng::Handle<eng::Text> HardAmount;
    eng::Handle<eng::Button> CollectButton;

private:
    eng::Subscription m_clickSubscription;
};

}  // namespace Game::Greenhouse::Menu
