/*
 * Sets up the economy's process-wide services for one test and takes them down again afterwards.
 * The constructor opens the store, registers record factories, starts the data module from them
 * and publishes it, so code under test finds the fakes through the same lookup as real records. It
 * then fetches typed pointers to the fakes and subscribes to income and log events, which fill the
 * lists that tests compare. The order matters: factories have to be in place before ModuleInit,
 * and the pointers exist only after it. The destructor undoes the global settings, because the
 * next test in the process shares them.
 */
#pragma once

// A data module whose skin, effect and plant records are fakes that write
// down what the prizes asked of them, over an in-memory store, with a log
// tap and the profile's income reports.

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/SavedRecord.h"
#include "game/economy/EconomyArea.h"
#include "game/economy/HardShopData.h"
#include "game/economy/LevelShopData.h"
#include "game/economy/RewardSinks.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pbtest {

// One object is the record, the receiver of skin prizes and the ownership check. OpenBall appends
// to the list that IsSkinOwned searches, so a skin given as a prize counts as owned at once.
// Repeats are kept, which lets a test see a skin given twice.
struct FakeBalls : Game::Data::SavedRecord, Game::Offers::IBallSkinRewards, Game::Offers::ISkinOwnership {
    int RandomUnopenedBall() const override { return randomUnopened; }
    int NextOpenByReward() const override { return nextByReward; }
    void OpenBall(int ballType) override { opened.push_back(ballType); }
    bool IsSkinOwned(int skin) const override
    {
        return std::find(opened.begin(), opened.end(), skin) != opened.end();
    }
    int randomUnopened = -1;
    int nextByReward = 0;
    std::vector<int> opened;
};

// Works as the ball record does, but with its own list: a number owned as a ball skin is not owned
// as a pin skin until it is put in here too.
struct FakePins : Game::Data::SavedRecord, Game::Offers::IPinSkinRewards, Game::Offers::ISkinOwnership {
    int RandomUnopenedPin() const override { return randomUnopened; }
    void UnlockPin(int pinType) override { unlocked.push_back(pinType); }
    bool IsSkinOwned(int skin) const override
    {
        return std::find(unlocked.begin(), unlocked.end(), skin) != unlocked.end();
    }
    int randomUnopened = -1;
    std::vector<int> unlocked;
};

struct FakeEffects : Game::Data::SavedRecord, Game::Offers::IBallEffectRewards {
    int RandomEffect() const override { return random; }
    // Each grant is kept as a pair of effect type and minutes, in the order of the calls.
    void AddEffect(int effectType, int minutes) override { added.push_back({effectType, minutes}); }
    int random = 2;
    std::vector<std::pair<int, int>> added;
};

// Each call adds an entry and nothing is summed: grants of 2 and then 3 read {2, 3}, so one grant
// of 5 cannot pass for them.
struct FakePlants : Game::Data::SavedRecord, Game::Offers::IPlantRewards {
    void GiveGameplayPlants(int count) override { gameplay.push_back(count); }
    void GiveBoosterPlants(int count) override { boosters.push_back(count); }
    std::vector<int> gameplay;
    std::vector<int> boosters;
};

class EconomyTestRig : public testing::Test {
protected:
    using Record = Game::Data::DataModule::Record;

    // withSinks false leaves the skin, effect and plant records placeholders.
    explicit EconomyTestRig(bool withSinks = true)
    {
        // The store has to be in memory before ModuleInit, so that records made there do not read
        // or write a file on disk.
        eng::SettingsStore::Main().OpenInMemory();
        auto& areas = Core::Startup::GameAreas::Current();
        Game::Offers::EconomyArea::Register(areas);
        areas.SetRecord(Record::LevelShopData,
                        [](const auto&) { return std::make_unique<Game::Skins::LevelShopData>(); });
        if (withSinks) {
            areas.SetRecord(Record::BallsData, [](const auto&) { return std::make_unique<FakeBalls>(); });
            areas.SetRecord(Record::PinsData, [](const auto&) { return std::make_unique<FakePins>(); });
            areas.SetRecord(Record::BallEffectsData,
                            [](const auto&) { return std::make_unique<FakeEffects>(); });
            areas.SetRecord(Record::PlantsFromGameplayData,
                            [](const auto&) { return std::make_unique<FakePlants>(); });
        }
        m_data.ModuleInit();
        Core::Modules::SetDataModule(&m_data);
        // These pointers do not own anything; the records belong to m_data. With withSinks false
        // no fake is registered, so such a test must not use them.
        balls = m_data.GetAs<FakeBalls>(Record::BallsData);
        pins = m_data.GetAs<FakePins>(Record::PinsData);
        effects = m_data.GetAs<FakeEffects>(Record::BallEffectsData);
        plants = m_data.GetAs<FakePlants>(Record::PlantsFromGameplayData);
        auto& reports = Game::Data::PlayerData::Events();
        // The handlers capture this, so their ids are kept for the destructor; one left subscribed
        // would write into destroyed lists.
        m_softId = reports.softIncome.Subscribe([this](double amount, Game::Analytics::SoftIncomeType type) {
            softIncome.push_back({amount, type});
        });
        m_hardId = reports.hardIncome.Subscribe([this](int amount, std::string_view source) {
            // The source arrives as a view, so its text is copied to outlast the call.
            hardIncome.push_back({amount, std::string(source)});
        });
        eng::Log::SetStderrEnabled(false);
        // Only errors are kept, and the tap goes in after ModuleInit, so an error logged while the
        // module starts does not appear in the list.
        m_logId = eng::Log::Subscribe([this](eng::LogKind kind, std::string_view, std::string_view message) {
            if (kind == eng::LogKind::Error) {
                errors.emplace_back(message);
            }
        });
    }
    // A derived fixture's destructor and members are finished by now, while m_data is destroyed
    // after this body. The global pointer to it therefore has to be cleared here. Reopening the
    // store in memory keeps this test's saved keys from the next one.
    ~EconomyTestRig() override
    {
        eng::Log::Unsubscribe(m_logId);
        eng::Log::SetStderrEnabled(true);
        Game::Data::PlayerData::Events().softIncome.Unsubscribe(m_softId);
        Game::Data::PlayerData::Events().hardIncome.Unsubscribe(m_hardId);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        eng::SettingsStore::Main().OpenInMemory();
    }

    Game::Data::PlayerData& player() { return m_data.PlayerData(); }

    // Installs a configuration made of the defaults with this "game_config" overlaid.
    static void UseConfig(const nlohmann::json& gameConfig)
    {
        // A new object on each call, so settings from an earlier call do not carry over.
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        // ASSERT leaves this function but not the test that called it: after a failed overlay the
        // test goes on under the configuration it had before.
        ASSERT_TRUE(config->Overlay(gameConfig));
        Game::Config::LumenoConfig::SetCurrent(config);
    }

    FakeBalls* balls = nullptr;
    FakePins* pins = nullptr;
    FakeEffects* effects = nullptr;
    FakePlants* plants = nullptr;
    std::vector<std::pair<double, Game::Analytics::SoftIncomeType>> softIncome;
    std::vector<std::pair<int, std::string>> hardIncome;
    std::vector<std::string> errors;

private:
    Game::Data::DataModule m_data;
    std::uint64_t m_softId = 0;
    std::uint64_t m_hardId = 0;
    std::uint64_t m_logId = 0;
};

}  // namespace pbtest
