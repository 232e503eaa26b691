/*
 * Covers two screens shown after a migration: a report of compensation amounts kept in the
 * settings store, and a consolation that pays hard currency once. Each screen is built with its
 * static Create under the menu object, registered with CreateLayout and then opened by a layout
 * event or by the waiting routine. Whether it is due is asked through static IsDue, and the rest
 * of the game is reached through static hooks that the tests fill in. Store, hooks, data module
 * and texts are shared, so TearDown puts each of them back.
 */
#include "game/core/MigrationResultLayout.h"
#include "game/core/NewMetaMigrationResultLayout.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/Localization.h"
#include "game/core/MenuLayoutController.h"
#include "game/core/Modules.h"

#include "TempDir.h"

#include "eng/app/Engine.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Core::Menu::LayoutNames;
using Core::Menu::MenuLayoutController;
using Events::LayoutEvents::LayoutEvents;
using Game::Greenhouse::Menu::MigrationResultLayout;
using Game::Greenhouse::Menu::NewMetaMigrationResultLayout;

namespace {

// The greenhouse menu's object, which stays active while screens come and go.
class RoutineHost : public eng::Component {
public:
    // Routines are started on a component, and a hidden screen's object is switched off, so the
    // waiting routine runs from this one on the container.
    ENG_COMPONENT(RoutineHost)
};

// The settings store writes to a real file here, so a test can tell a value changed in memory from
// one that has reached the disk.
class MigrationResultLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT, because without the file the disk checks would mean nothing.
        ASSERT_TRUE(store().Open(dir / "settings.db"));
        container = &eng::World::Main().CreateObject("GreenhouseMenu");
        menu.ControllerInit();
    }
    void TearDown() override
    {
        menu.ControllerDestroy();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // The hooks capture local variables of the test by reference. Those are gone by now, so
        // the hooks must be emptied before other code can call them.
        MigrationResultLayout::GreenhouseHooks() = {};
        NewMetaMigrationResultLayout::TutorHooks() = {};
        // The registered module is a local of the test body as well, so the pointer may not stay
        // registered.
        Core::Modules::SetDataModule(nullptr);
        Core::I18n::Localization::Reset();
        // Moves the shared store off the file before the fixture's folder member is destroyed.
        store().OpenInMemory();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::Main(); }
    // What a restarted game would read.
    bool OnDiskHasKey(std::string_view key)
    {
        // A second store on the same file sees only what has been written out. A failed open also
        // gives false, so a false answer alone doesn't tell a missing key from an unreadable file.
        eng::SettingsStore reader;
        return reader.Open(dir / "settings.db") && reader.HasKey(key);
    }

    pbtest::TempDir dir;
    eng::Engine engine;
    eng::SceneObject* container = nullptr;
    MenuLayoutController menu;
};

// The stored amounts are what makes the report due; collecting removes them, and so the report
// can't come back after a restart.
TEST_F(MigrationResultLayoutTest, CompensationReportShowsUntilCollectedAndThenNeverAgain)
{
    store().SetInt("NewMetaMigrSoft", 1472);
    store().SetInt("NewMetaMigrHard", 44);
    // Puts both keys on disk first, so their absence there after the click shows that the removal
    // was written out too.
    store().Flush();
    std::vector<std::string> tutor;
    // Both tutor hooks write to one list, which records the order of the calls and not just that
    // they happened.
    NewMetaMigrationResultLayout::TutorHooks().showTutorMessage = [&](std::string_view key) {
        tutor.push_back(std::string(key));
    };
    NewMetaMigrationResultLayout::TutorHooks().hideTutorMessage = [&] { tutor.push_back("hide"); };

    NewMetaMigrationResultLayout::Create(eng::World::Main(), &container->transform());
    // Create only builds the object in the hidden state; the menu can't open it by name until this
    // call has registered it.
    auto* layout = menu.CreateLayout<NewMetaMigrationResultLayout>(
        container->transform(), LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(NewMetaMigrationResultLayout::IsDue());
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, true);
    EXPECT_TRUE(layout->IsLayoutActive());
    EXPECT_EQ(layout->SoftAmount->text, "+1472");
    EXPECT_EQ(layout->HardAmount->text, "+44");

    // 40 frames of 0.02 s are 0.8 s, longer than the 0.5 s a layout takes to fade in, so the
    // button is pressed on a fully shown screen.
    engine.RunFrames(40, 0.02);
    ASSERT_TRUE(layout->CollectButton->Click());
    EXPECT_FALSE(layout->IsLayoutActive());
    EXPECT_FALSE(NewMetaMigrationResultLayout::IsDue());
    // Checked on disk and not in memory: a key removed only in memory would bring the report back
    // at the next start.
    EXPECT_FALSE(OnDiskHasKey("NewMetaMigrSoft"));
    EXPECT_FALSE(OnDiskHasKey("NewMetaMigrHard"));
    // The old tutor message is hidden before the new one is shown; the other way round, the new
    // message would be taken away at once.
    EXPECT_EQ(tutor, (std::vector<std::string>{"hide", "gallery_label_tutor_open_room"}));
}

// The flag behind the hooks stands for the game's own: the screen asks it through IsDue and clears
// it when the reward is collected, which is what keeps the payment to one.
TEST_F(MigrationResultLayoutTest, ConsolationPaysOnceAndClearsItsFlag)
{
    bool flag = true;
    MigrationResultLayout::GreenhouseHooks().isPlantsRemovedOnMigration = [&] { return flag; };
    MigrationResultLayout::GreenhouseHooks().clearPlantsRemovedOnMigration = [&] { flag = false; };
    Game::Data::DataModule data;
    data.ModuleInit();
    Core::Modules::SetDataModule(&data);
    // The balance is compared with its starting value, so the test doesn't depend on what a new
    // player owns.
    const int before = data.PlayerData().HardCurrency();

    MigrationResultLayout::Create(eng::World::Main(), &container->transform());
    auto* layout = menu.CreateLayout<MigrationResultLayout>(container->transform(),
                                                            LayoutNames::MIGRATION_RESULT_LAYOUT);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(MigrationResultLayout::IsDue());
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::MIGRATION_RESULT_LAYOUT, true);
    EXPECT_TRUE(layout->IsOpen());
    EXPECT_EQ(layout->HardAmount->text, "50");

    engine.RunFrames(40, 0.02);
    ASSERT_TRUE(layout->CollectButton->Click());
    // The click must pay the same 50 that the label showed.
    EXPECT_EQ(data.PlayerData().HardCurrency(), before + 50);
    EXPECT_FALSE(MigrationResultLayout::IsDue());
    EXPECT_FALSE(layout->IsLayoutActive());
}

// The routine asks the window hook again as frames pass, and starts its pause only once the answer
// is false.
TEST_F(MigrationResultLayoutTest, TheConsolationWaitsForOtherWindowsThenAShortPause)
{
    bool windowOpen = true;
    MigrationResultLayout::GreenhouseHooks().isAnyWindowActive = [&] { return windowOpen; };
    MigrationResultLayout::Create(eng::World::Main(), &container->transform());
    auto* layout = menu.CreateLayout<MigrationResultLayout>(container->transform(),
                                                            LayoutNames::MIGRATION_RESULT_LAYOUT);
    ASSERT_NE(layout, nullptr);
    container->AddComponent<RoutineHost>().StartRoutine(MigrationResultLayout::ShowLayoutRoutine());

    // Two seconds with a window open, far longer than the pause itself, so a pause counted from
    // the start of the routine would already have opened the screen.
    engine.RunFrames(100, 0.02);
    EXPECT_FALSE(layout->IsLayoutActive());
    windowOpen = false;
    // 38 frames are 0.76 s after the window closed and 42 frames are 0.84 s, so the pause has to
    // end between them, at about 0.8 s.
    engine.RunFrames(38, 0.02);
    EXPECT_FALSE(layout->IsLayoutActive());
    engine.RunFrames(4, 0.02);
    EXPECT_TRUE(layout->IsLayoutActive());
}

// Screens are built before the texts exist, so a label that read its text only once, when it was
// made, would fail here.
TEST_F(MigrationResultLayoutTest, BothScreensShowTheirTextsInThePlayersLanguage)
{
    using Layout = Game::Greenhouse::Menu::MigrationResultLayout;
    using NewMeta = Game::Greenhouse::Menu::NewMetaMigrationResultLayout;
    store().SetInt("NewMetaMigrSoft", 1472);
    Layout::Create(eng::World::Main(), &container->transform());
    NewMeta::Create(eng::World::Main(), &container->transform());
    ASSERT_NE(menu.CreateLayout<Layout>(container->transform(), LayoutNames::MIGRATION_RESULT_LAYOUT),
              nullptr);
    ASSERT_NE(
        menu.CreateLayout<NewMeta>(container->transform(), LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT),
        nullptr);

    // Each row gives the screen, the path of the label below it and its text key. A path with a
    // slash leads to a child of a child, such as the label inside the collect button.
    const struct {
        std::string_view layout;
        std::string_view label;
        std::string_view key;
    } labels[] = {
        {LayoutNames::MIGRATION_RESULT_LAYOUT, "Header", Layout::kHeaderKey},
        {LayoutNames::MIGRATION_RESULT_LAYOUT, "Message", Layout::kMessageKey},
        {LayoutNames::MIGRATION_RESULT_LAYOUT, "HardLabel", Layout::kHardLabelKey},
        {LayoutNames::MIGRATION_RESULT_LAYOUT, "CollectButton/Label", Layout::kCollectKey},
        {LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, "Header", NewMeta::kHeaderKey},
        {LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, "Message", NewMeta::kMessageKey},
        {LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, "SoftLabel", NewMeta::kSoftLabelKey},
        {LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, "HardLabel", NewMeta::kHardLabelKey},
        {LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, "CollectButton/Label", NewMeta::kCollectKey},
    };
    // The texts arrive after the screens were made, as they do at start-up.
    std::vector<OrlentaSpace::LocalizationData> texts;
    for (const auto& entry : labels) {
        OrlentaSpace::LocalizationData record;
        record.code = std::string(entry.key);
        // Both languages are filled and each text contains its own key, so a fallback to English
        // and a label bound to the wrong key both give a visible mismatch.
        record.en = "en " + record.code;
        record.de = "de " + record.code;
        texts.push_back(record);
    }
    Core::I18n::Localization::Setup(&texts, "de", "de");

    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::MIGRATION_RESULT_LAYOUT, true);
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, true);
    // One frame for the opened screens to bring their labels up to date; the texts are then read
    // while the fade is still running.
    engine.RunFrames(1, 0.02);
    for (const auto& entry : labels) {
        SCOPED_TRACE(std::string(entry.layout) + "/" + std::string(entry.label));
        eng::Transform* root = container->transform().Find(entry.layout);
        // The lookups stop the test on null because the following lines use the pointers; a
        // renamed label fails here, with the trace naming it, instead of crashing.
        ASSERT_NE(root, nullptr);
        eng::Transform* label = root->Find(entry.label);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->gameObject().GetComponent<eng::Text>(), nullptr);
        EXPECT_EQ(label->gameObject().GetComponent<eng::Text>()->text, "de " + std::string(entry.key));
    }
}

}  // namespace
