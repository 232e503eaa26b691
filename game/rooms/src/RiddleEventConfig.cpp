/*
 * Turns the riddleConfig section of the game's JSON configuration into a typed record of switches,
 * unlock numbers, level pages and prize chests. A missing or null section quietly gives no record,
 * while a section of the wrong type is logged as well. Faults further down are handled locally: a
 * prize of unknown kind is dropped and its chest is kept.
 */
#include "game/rooms/RiddleEventConfig.h"

#include "SectionReader.h"

#include "game/core/LumenoConfig.h"

namespace Game::Config {

namespace {

// Returns nothing for a prize whose kind cannot be read or is out of range, and the caller leaves
// it out.
std::optional<Offers::RewardData> ReadPrize(const nlohmann::json& prize, const std::string& path)
{
    Offers::RewardData reward;
    int key = -1;
    Game::Rooms::Detail::SectionReader read(prize, path);
    read.Int("Key", key);
    // The range test takes the kinds from Coins to BallEffect as one unbroken run, so a new kind
    // has to sit between them or move the bounds.
    if (!read.ok() || key < static_cast<int>(Offers::OfferRewardType::Coins) ||
        key > static_cast<int>(Offers::OfferRewardType::BallEffect)) {
        eng::LogError("config", path + ": not a known prize kind; the prize is left out");
        return std::nullopt;
    }
    reward.Key = static_cast<Offers::OfferRewardType>(key);
    // The amount is kept as text, so 50 and "50" both become "50". Any other type leaves Value as
    // it was, and the prize still counts.
    const auto value = prize.find("Value");
    if (value != prize.end() && value->is_string()) {
        reward.Value = value->get<std::string>();
    } else if (value != prize.end() && value->is_number_integer()) {
        reward.Value = std::to_string(value->get<std::int64_t>());
    }
    return reward;
}

}  // namespace

// An empty result means there is no riddle event, and callers have to check for it.
std::optional<RiddleEventConfig> RiddleEventConfig::FromConfig(const LumenoConfig& config)
{
    const auto& section = config.riddleConfig;
    if (!section.HasValue() || section.value->is_null()) {
        return std::nullopt;
    }
    if (!section.value->is_object()) {
        eng::LogError("config", "riddleConfig is not an object; the riddle event is off");
        return std::nullopt;
    }
    RiddleEventConfig record;
    Game::Rooms::Detail::SectionReader read(*section.value, "riddleConfig");
    read.Bool("isEnabled", record.isEnabled);
    read.Int("unlockLevel", record.unlockLevel);
    read.Int("unlockInterval", record.unlockInterval);
    read.Int("completePrize", record.completePrize);
    if (const nlohmann::json* pages = read.ObjectArray("pages")) {
        for (std::size_t i = 0; i < pages->size(); ++i) {
            RiddlePageLevels page;
            Game::Rooms::Detail::SectionReader pageRead((*pages)[i],
                                                        "riddleConfig.pages[" + std::to_string(i) + "]");
            pageRead.StringArray("levels", page.levels);
            // Added even when it has no levels, so page numbers match the positions in the
            // configuration.
            record.pages.push_back(std::move(page));
        }
    }
    if (const nlohmann::json* chests = read.ObjectArray("chests")) {
        for (std::size_t i = 0; i < chests->size(); ++i) {
            // The path tells the log which entry is meant, for example
            // riddleConfig.chests[1].prizes[0].
            const std::string path = "riddleConfig.chests[" + std::to_string(i) + "]";
            Game::Rooms::Detail::SectionReader chestRead((*chests)[i], path);
            RiddlePrizeData chest;
            if (const nlohmann::json* prizes = chestRead.ObjectArray("prizes")) {
                for (std::size_t p = 0; p < prizes->size(); ++p) {
                    if (auto prize = ReadPrize((*prizes)[p], path + ".prizes[" + std::to_string(p) + "]")) {
                        chest.prizes.push_back(std::move(*prize));
                    }
                }
            }
            record.chests.push_back(std::move(chest));
        }
    }
    return record;
}

}  // namespace Game::Config
