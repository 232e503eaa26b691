/*
 * Builds and runs the popup that pays hard currency after a migration has removed plants. Static
 * hooks link it to the plant data: IsDue asks them whether the popup is needed, ShowLayoutRoutine
 * waits until no window is active before it sends the show event, and Collect clears the flag
 * through them. LayoutInit connects the button, OnTransitionIn writes the amount, and Collect pays
 * it and sends the hide event.
 */
#include "game/core/MigrationResultLayout.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"

#include "ScreenTexts.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"

#include "eng/core/Log.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <string>
#include <string_view>
#include <utility>

namespace Game::Greenhouse::Menu {

namespace {

using Core::Menu::LayoutNames;

}  // namespace

MigrationResultLayout::Hooks& MigrationResultLayout::GreenhouseHooks()
{
    static Hooks hooks;
    return hooks;
}

MigrationResultLayout::MigrationResultLayout() : BaseLayout("Game.Greenhouse.Menu.MigrationResultLayout") {}

// Copies the two handles but not m_clickSubscription, so the copy needs its own LayoutInit before
// its button reacts.
MigrationResultLayout::MigrationResultLayout(const MigrationResultLayout& other)
    : BaseLayout(other), HardAmount(other.HardAmount), CollectButton(other.CollectButton)
{
}

MigrationResultLayout& MigrationResultLayout::Create(eng::World& world, eng::Transform* parent)
{
    eng::SceneObject& root =
        eng::CreateUiObject(world, std::string(LayoutNames::MIGRATION_RESULT_LAYOUT), parent);
    eng::RectTransform::Ensure(root).StretchToParent();
    root.AddComponent<eng::Image>().color = eng::Color{0.0f, 0.0f, 0.0f, 0.7f};
    Core::I18n::AddLocalizedLabel(world, root, "Header", {0.0f, 220.0f}, kHeaderKey);
    Core::I18n::AddLocalizedLabel(world, root, "Message", {0.0f, 150.0f}, kMessageKey);
    eng::Text& hard = Core::I18n::AddCenteredText(world, root, "HardAmount", {-40.0f, 60.0f});
    Core::I18n::AddLocalizedLabel(world, root, "HardLabel", {60.0f, 60.0f}, kHardLabelKey);
    eng::SceneObject& buttonObject = eng::CreateUiObject(world, "CollectButton", &root.transform());
    eng::RectTransform::Ensure(buttonObject).anchoredPosition = {0.0f, -120.0f};
    buttonObject.AddComponent<eng::Image>();
    eng::Button& button = buttonObject.AddComponent<eng::Button>();
    Core::I18n::AddLocalizedLabel(world, buttonObject, "Label", {0.0f, 0.0f}, kCollectKey);
    MigrationResultLayout& layout = root.AddComponent<MigrationResultLayout>();
    // Both handles must be set before LayoutInit and OnTransitionIn run, since those skip an empty
    // handle without a message.
    layout.HardAmount = &hard;
    layout.CollectButton = &button;
    // Starts hidden; the event sent by ShowLayoutRoutine asks for it by the same name the root
    // object carries.
    root.SetActive(false);
    return layout;
}

// An unset hook gives false, so nothing is due until one is supplied.
bool MigrationResultLayout::IsDue()
{
    const Hooks& hooks = GreenhouseHooks();
    return hooks.isPlantsRemovedOnMigration && hooks.isPlantsRemovedOnMigration();
}

eng::Routine MigrationResultLayout::ShowLayoutRoutine()
{
    // The hooks are read again on each frame, because they can be set or cleared while the routine
    // is suspended. An unset hook counts as no window open, and the wait ends at once.
    while (GreenhouseHooks().isAnyWindowActive && GreenhouseHooks().isAnyWindowActive()) {
        co_await eng::NextFrame();
    }
    co_await eng::WaitSeconds(kShowDelaySeconds);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::MIGRATION_RESULT_LAYOUT, true);
}

bool MigrationResultLayout::IsOpen() const
{
    return gameObject().activeSelf();
}

void MigrationResultLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    // Assigning ends the listener on the button of an earlier start, if any.
    m_clickSubscription = {};
    if (eng::Button* button = CollectButton.Get()) {
        // The listener holds a handle instead of this, so a click that arrives after the layout is
        // gone does nothing.
        eng::Handle<MigrationResultLayout> self = this;
        m_clickSubscription = button->onClick().Connect([self] {
            if (MigrationResultLayout* layout = self.Get()) {
                layout->Collect();
            }
        });
    }
}

void MigrationResultLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (eng::Text* text = HardAmount.Get()) {
        // Written on each showing, so the amount follows the configuration in use at that moment.
        // Collect reads the same field again when it pays.
        text->text = std::to_string(Game::Config::LumenoConfig::Current().migration0ConsolationReward);
    }
}

void MigrationResultLayout::Collect()
{
    const Hooks& hooks = GreenhouseHooks();
    if (hooks.clearPlantsRemovedOnMigration) {
        hooks.clearPlantsRemovedOnMigration();
    } else {
        eng::LogWarning("migration", "No plant record to clear the plants-removed flag on");
    }
    if (Data::DataModule* data = Core::Modules::DataModule()) {
        data->PlayerData().AddHardCurrency(Game::Config::LumenoConfig::Current().migration0ConsolationReward,
                                           "Migration0");
    } else {
        eng::LogError("migration", "No data module; the consolation cannot be paid");
    }
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::MIGRATION_RESULT_LAYOUT, false);
}

// Handles copied from another layout still point at that layout's widgets. Remapping both moves
// them to the copy's own, so it must happen before LayoutInit connects the button.
void MigrationResultLayout::RemapReferences(const eng::ReferenceMap& map)
{
    BaseLayout::RemapReferences(map);
    map.Remap(HardAmount);
    map.Remap(CollectButton);
}

}  // namespace Game::Greenhouse::Menu
