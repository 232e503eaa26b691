/*
 * Reports the soft and hard amounts that a migration left in the settings store and removes them
 * once the player confirms. Create builds the widgets as an inactive tree, and LayoutInit fills in
 * the amounts and connects the button. A click leads to Collect, which clears the stored keys,
 * asks for the layout to be hidden and starts the follow-up tutor message. The stored soft key
 * alone decides whether the report is due, so it must stay in place until Collect runs.
 */
#include "game/core/NewMetaMigrationResultLayout.h"

#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"

#include "ScreenTexts.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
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

// One set of hooks serves all instances. It is returned by mutable reference so that other code
// can fill it in, and each hook is tested before its call because it may be unset.
NewMetaMigrationResultLayout::Hooks& NewMetaMigrationResultLayout::TutorHooks()
{
    static Hooks hooks;
    return hooks;
}

NewMetaMigrationResultLayout::NewMetaMigrationResultLayout()
    : BaseLayout("Game.Greenhouse.Menu.NewMetaMigrationResultLayout")
{
}

// The click subscription is left out on purpose of the copied members: a copy has no listener
// until its own LayoutInit. The three references still name the source's widgets until
// RemapReferences runs.
NewMetaMigrationResultLayout::NewMetaMigrationResultLayout(const NewMetaMigrationResultLayout& other)
    : BaseLayout(other),
      SoftAmount(other.SoftAmount),
      HardAmount(other.HardAmount),
      CollectButton(other.CollectButton)
{
}

NewMetaMigrationResultLayout& NewMetaMigrationResultLayout::Create(eng::World& world, eng::Transform* parent)
{
    eng::SceneObject& root =
        eng::CreateUiObject(world, std::string(LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT), parent);
    eng::RectTransform::Ensure(root).StretchToParent();
    root.AddComponent<eng::Image>().color = eng::Color{0.0f, 0.0f, 0.0f, 0.7f};
    Core::I18n::AddLocalizedLabel(world, root, "Header", {0.0f, 240.0f}, kHeaderKey);
    Core::I18n::AddLocalizedLabel(world, root, "Message", {0.0f, 170.0f}, kMessageKey);
    eng::Text& soft = Core::I18n::AddCenteredText(world, root, "SoftAmount", {-40.0f, 100.0f});
    Core::I18n::AddLocalizedLabel(world, root, "SoftLabel", {60.0f, 100.0f}, kSoftLabelKey);
    eng::Text& hard = Core::I18n::AddCenteredText(world, root, "HardAmount", {-40.0f, 30.0f});
    Core::I18n::AddLocalizedLabel(world, root, "HardLabel", {60.0f, 30.0f}, kHardLabelKey);
    eng::SceneObject& buttonObject = eng::CreateUiObject(world, "CollectButton", &root.transform());
    eng::RectTransform::Ensure(buttonObject).anchoredPosition = {0.0f, -120.0f};
    buttonObject.AddComponent<eng::Image>();
    eng::Button& button = buttonObject.AddComponent<eng::Button>();
    Core::I18n::AddLocalizedLabel(world, buttonObject, "Label", {0.0f, 0.0f}, kCollectKey);
    // The widgets exist before the component is added, so its references can be set at once,
    // without a search by name.
    NewMetaMigrationResultLayout& layout = root.AddComponent<NewMetaMigrationResultLayout>();
    layout.SoftAmount = &soft;
    layout.HardAmount = &hard;
    layout.CollectButton = &button;
    root.SetActive(false);
    return layout;
}

bool NewMetaMigrationResultLayout::IsDue()
{
    // The presence of the key counts, not its value: a stored 0 still makes the report due, while
    // a hard amount on its own does not.
    return eng::SettingsStore::Main().HasKey(kSoftKey);
}

void NewMetaMigrationResultLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    const eng::SettingsStore& store = eng::SettingsStore::Main();
    if (eng::Text* text = SoftAmount.Get()) {
        // A stored 250 is shown as "+250".
        text->text = "+" + std::to_string(store.GetInt(kSoftKey));
    }
    if (eng::Text* text = HardAmount.Get()) {
        text->text = "+" + std::to_string(store.GetInt(kHardKey));
    }
    // Assigning ends the listener on the button of an earlier start, if any.
    m_clickSubscription = {};
    if (eng::Button* button = CollectButton.Get()) {
        // The listener holds a handle, not a raw pointer, so a click that arrives after the layout
        // is gone finds null and does nothing.
        eng::Handle<NewMetaMigrationResultLayout> self = this;
        m_clickSubscription = button->onClick().Connect([self] {
            if (NewMetaMigrationResultLayout* layout = self.Get()) {
                layout->Collect();
            }
        });
    }
}

void NewMetaMigrationResultLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (TutorHooks().hideTutorMessage) {
        TutorHooks().hideTutorMessage();
    }
}

void NewMetaMigrationResultLayout::Collect()
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    // Both keys go together. Once the soft key is deleted, IsDue returns false.
    store.DeleteKey(kSoftKey);
    store.DeleteKey(kHardKey);
    // Without the flush a crash would show the report again at the next start.
    store.Flush();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(
        LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, false);
    if (TutorHooks().showTutorMessage) {
        TutorHooks().showTutorMessage(kOpenRoomTutorKey);
    }
}

void NewMetaMigrationResultLayout::RemapReferences(const eng::ReferenceMap& map)
{
    BaseLayout::RemapReferences(map);
    // A new widget reference needs a line here as well as in the copy constructor, or a copy would
    // go on using the source's widget.
    map.Remap(SoftAmount);
    map.Remap(HardAmount);
    map.Remap(CollectButton);
}

}  // namespace Game::Greenhouse::Menu
