// What the balls read of the shop's records: the selected skin and the
// running ball effect, with the level flow's gate on effects.
#include "MechanismTestRig.h"

#include "game/core/DataEvents.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/Modules.h"
#include "game/core/SavedRecord.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallsController.h"

#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Data::DataModule;
using Game::Mechanisms::BallEffectController;
using Game::Mechanisms::BallsController;

// Holds the selected skin in a plain field that a test can change. LoadData does nothing, so the
// value starts at 7, which differs from the 0 selected later.
class SkinRecord : public Game::Data::SavedRecord, public Game::Data::ISelectedBallSkin {
public:
    void LoadData() override {}
    std::int32_t ActiveBall() const override { return active; }
    std::int32_t active = 7;
};

// An empty string means that no effect is running.
class EffectsRecord : public Game::Data::SavedRecord, public Game::Data::IBallEffectsRecord {
public:
    void LoadData() override {}
    std::string ActiveEffectTemplate() const override { return running; }
    std::string running;
};

class BallRecordsTest : public pbtest::MechanismTestRig {
protected:
    BallRecordsTest()
    {
        // Opened in memory, so the tests neither read nor change settings stored on disk.
        eng::SettingsStore::Main().OpenInMemory();
        auto& areas = Core::Startup::GameAreas::Current();
        // The two factories have to be registered before ModuleInit, so that the data module gets
        // these records and not the default ones.
        areas.SetRecord(DataModule::Record::BallsData,
                        [](const DataModule&) { return std::make_unique<SkinRecord>(); });
        areas.SetRecord(DataModule::Record::BallEffectsData,
                        [](const DataModule&) { return std::make_unique<EffectsRecord>(); });
        m_data.ModuleInit();
        Core::Modules::SetDataModule(&m_data);
        skin = m_data.GetAs<SkinRecord>(DataModule::Record::BallsData);
        effects = m_data.GetAs<EffectsRecord>(DataModule::Record::BallEffectsData);
    }
    // Everything set here is global and would leak into the next test. The hooks hold lambdas that
    // capture a test's local variables, and the module pointer must be cleared before m_data, a
    // member, is destroyed after this body.
    ~BallRecordsTest() override
    {
        BallEffectController::EffectsAllowed() = nullptr;
        BallEffectController::FindEffectTemplate() = nullptr;
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
    }

    // Borrowed: the data module owns both records, so these pointers are valid while m_data lives.
    SkinRecord* skin = nullptr;
    EffectsRecord* effects = nullptr;

private:
    DataModule m_data;
};

}  // namespace

TEST_F(BallRecordsTest, TheSelectedSkinComesFromTheBallRecordAndIsReadAgainWhenItChanges)
{
    Game::Views::BallViewDatabase skins;
    skins.balls = {{0, "BallDefault"}, {7, "BallStriped"}};
    BallsController controller(skins);
    std::vector<std::string> models;
    // Records each ball with its model name, so the test can compare exactly which models were
    // applied and how often.
    controller.ballModelController().applyModel = [&](BallObject& b, const std::string& model) {
        models.push_back(b.gameObject().name() + ":" + model);
    };
    // No event has been sent yet, so the controller must have read the record by itself.
    EXPECT_EQ(controller.ballModelController().activeBall, 7);
    BallObject& ball = MakeBall("Active", 0, 0, BallObject::BallState::ACTIVE);
    ball.transform().SetLocalScale(glm::vec3(0.55f));
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(&ball));

    skin->active = 0;
    Events::DataEvents::DataEvents::SendBallsDataChangedEvent();
    EXPECT_EQ(controller.ballModelController().activeBall, 0);
    // The exact list also shows that registering the ball applied no model and that the event
    // applied one just once.
    EXPECT_EQ(models, (std::vector<std::string>{"Active:BallDefault"}));
    controller.ControllerDestroy();
}

TEST_F(BallRecordsTest, ABallShowsTheRunningEffectOnlyWithASlotAndWhileTheLevelAllowsIt)
{
    eng::SceneObject& sparkle = world().CreateObject("SparkleTemplate");
    sparkle.SetActive(false);
    std::vector<std::string> asked;
    // Logs each lookup, so the test can tell a reused effect from one that was searched for again.
    // Unknown keys give null.
    BallEffectController::FindEffectTemplate() = [&](const std::string& key) -> const eng::SceneObject* {
        asked.push_back(key);
        return key == "Sparkle" ? &sparkle : nullptr;
    };
    bool allowed = false;
    BallEffectController::EffectsAllowed() = [&] { return allowed; };

    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    BallEffectController& effect = *ball.EffectController();
    effect.Init();  // no level, or a bonus level: nothing
    EXPECT_FALSE(effect.HasSlot());

    allowed = true;
    effect.Init();  // no effect running: only the slot
    EXPECT_TRUE(effect.HasSlot());
    // Slot and effect are separate: a ball can hold a slot with nothing to show in it.
    EXPECT_EQ(effect.EffectObject(), nullptr);
    effect.Deactivate();

    effects->running = "Sparkle";
    effect.Init();
    effect.Init();
    ASSERT_NE(effect.EffectObject(), nullptr);
    EXPECT_EQ(effect.EffectObject()->name(), BallEffectController::kEffectObjectName);
    EXPECT_EQ(effect.EffectObject()->transform().parent(), &ball.transform());
    EXPECT_TRUE(effect.EffectObject()->activeSelf());
    // Four Init calls so far but one lookup: the first was not allowed, the second had no effect
    // running, and the fourth found the effect already in place.
    EXPECT_EQ(asked.size(), 1u);
    effect.Deactivate();
    EXPECT_FALSE(effect.HasSlot());
    // Deactivate hides the effect object and keeps it, so a later Init can show it again.
    EXPECT_FALSE(effect.EffectObject()->activeSelf());

    // A copy of a ball with its effect shows the copied effect only with a
    // slot of its own, and makes no second one.
    effect.Init();
    // The copy brings along the effect child but must not inherit the original's slot.
    eng::SceneObject& copy = world().Instantiate(ball.gameObject());
    BallEffectController& copied = *copy.GetComponent<BallEffectController>();
    // Each filler takes one slot, until none is left for the copy.
    while (BallEffectController::UsedSlots() < BallEffectController::kMaxSlots) {
        MakeBall("Filler", 3, 0, BallObject::BallState::ACTIVE).EffectController()->Init();
    }
    copied.Init();
    ASSERT_NE(copied.EffectObject(), nullptr);
    EXPECT_NE(copied.EffectObject(), effect.EffectObject());
    // Without a slot the copied effect must stay hidden, although it was visible on the original
    // when copied.
    EXPECT_FALSE(copied.EffectObject()->activeSelf());
    EXPECT_TRUE(effect.EffectObject()->activeSelf());
    // Frees one slot, which the copy's next Init can take.
    effect.Deactivate();
    copied.Init();
    EXPECT_TRUE(copied.HasSlot());
    EXPECT_TRUE(copied.EffectObject()->activeSelf());
    // A single child means that the copied effect was reused and no second one was built beside
    // it.
    EXPECT_EQ(copy.transform().childCount(), 1u);
}

TEST_F(BallRecordsTest, ABallInPlayFollowsTheRunningEffectWhenItChanges)
{
    eng::SceneObject& sparkle = world().CreateObject("SparkleTemplate");
    eng::SceneObject& glow = world().CreateObject("GlowTemplate");
    sparkle.SetActive(false);
    glow.SetActive(false);
    BallEffectController::FindEffectTemplate() = [&](const std::string& key) -> const eng::SceneObject* {
        return key == "Sparkle" ? &sparkle : key == "Glow" ? &glow : nullptr;
    };
    BallEffectController::EffectsAllowed() = [] { return true; };
    effects->running = "Sparkle";
    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    BallObject& spare = MakeBall("Spare", 2, 0, BallObject::BallState::ACTIVE);
    BallEffectController& effect = *ball.EffectController();
    engine.RunFrames(1, 1.0 / 60.0);  // the balls start and listen
    effect.Init();
    ASSERT_NE(effect.EffectObject(), nullptr);
    // Reduces the effect to three words, so a failed check tells a missing object from a hidden
    // one.
    const auto modelName = [&] {
        const eng::SceneObject* model = effect.EffectObject();
        return model == nullptr      ? std::string("none")
               : model->activeSelf() ? std::string("shown")
                                     : std::string("hidden");
    };

    effects->running.clear();  // paused, or none selected
    // The record is a plain field that announces nothing, so the test has to send the change event
    // after each edit.
    Game::Data::FeatureRecords::OnBallEffectChanged().Send();
    EXPECT_EQ(modelName(), "hidden");
    effects->running = "Sparkle";  // resumed
    Game::Data::FeatureRecords::OnBallEffectChanged().Send();
    EXPECT_EQ(modelName(), "shown");
    // Kept for comparing addresses only; the object behind it may be destroyed once another effect
    // is selected.
    const eng::SceneObject* first = effect.EffectObject();
    effects->running = "Glow";  // another effect selected
    Game::Data::FeatureRecords::OnBallEffectChanged().Send();
    EXPECT_EQ(modelName(), "shown");
    EXPECT_NE(effect.EffectObject(), first);
    // Every ball in play follows, not only the first.
    ASSERT_NE(spare.EffectController()->EffectObject(), nullptr);
    // Init was not called on this ball in the test, so its effect can only have come from the
    // change events.
    EXPECT_TRUE(spare.EffectController()->EffectObject()->activeSelf());
    // Gives the replaced effect a frame to be removed before the children are counted.
    engine.RunFrames(1, 1.0 / 60.0);
    std::size_t effectsUnder = 0;
    for (eng::Transform* child : ball.transform().children()) {
        effectsUnder += child->gameObject().name() == BallEffectController::kEffectObjectName ? 1 : 0;
    }
    // Both effects carry the same object name, so a count of 1 means the old one is gone and not
    // just hidden.
    EXPECT_EQ(effectsUnder, 1u);
}
