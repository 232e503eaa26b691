#pragma once

#include "game/core/FeatureRecords.h"
#include "game/core/SavedRecord.h"
#include "game/economy/RewardSinks.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Skins {

// The pin skins, stored by value.
enum class PinTypes : std::uint32_t {
    PIN_DEFAULT = 0,
    PIN_CANDY = 1,
    PIN_CHICK = 2,
    PIN_CUPCAKE = 3,
    PIN_DICE = 4,
    PIN_FISH = 5,
    PIN_FLOWER = 6,
    PIN_ORANGE = 7,
    PIN_PINEAPPLE = 8,
    PIN_PIZZA = 9,
    PIN_SMILE = 10,
    PIN_SOCCER = 11,
    PIN_SUSHI = 12,
    PIN_TOE = 13,
    PIN_TORUS_CANDY = 14,
    PIN_TURTLE = 15,
    PIN_CAT = 16,
    PIN_LAMP = 17,
    PIN_WATCH = 18,
    PIN_STAR = 19,
    PIN_APPLE = 20,
};

constexpr bool IsDefinedPinType(std::int64_t value)
{
    return value >= 0 && value <= 20;
}

// One pin skin; JSON {"pinType": n}.
struct PinData {
    PinTypes pinType = PinTypes::PIN_DEFAULT;
    bool operator==(const PinData&) const = default;
};

void to_json(nlohmann::json& out, const PinData& pin);
// A missing or non-integer "pinType" throws (the caller logs it).
void from_json(const nlohmann::json& in, PinData& pin);

// The catalogue: one entry per pin type, PIN_DEFAULT to PIN_APPLE.
struct PinsDataBuilder {
    static std::vector<PinData> BuildPinsData();
};

// The player's pin skins: the owned list in grant order ("UserPins", the
// JSON {"data":[{"pinType":n}]}) and the active one ("ActivePin",
// {"pinType":n}). Writes flush only where a grant or a choice made them.
// Main thread only.
class PinsData final : public Data::SavedRecord,
                       public Data::ISelectedPinSkin,
                       public Offers::IPinSkinRewards {
public:
    void LoadData() override;
    void SaveInitialData();
    // Stores the active pin and the owned list, flushing when asked, and
    // raises the pins event.
    void SaveData(bool forceFlush);

    const std::string& OpenedPins() const { return m_openedPins; }
    void SetOpenedPins(const std::string& text);

    // Adds a pin not owned yet, makes it active and saves with a flush; an
    // owned type changes nothing.
    void UnlockPin(const PinData& pin);
    // Makes the pin active (no ownership test) and saves with a flush.
    void ActivatePin(const PinData& pin);
    // The active pin, or PIN_DEFAULT (kept in memory only) when none is set
    // or its type is not defined.
    PinData GetActivePin();
    bool IsPinOpened(PinTypes pinType) const;
    std::optional<PinData> TryFindPin(std::int64_t id) const;
    // A uniformly random catalogue pin of types 0 to 15 not owned, or none.
    std::optional<PinData> GetRandomUnopenedPin() const;
    const std::vector<PinData>& GetPinsList() const { return m_pinsList; }
    const std::vector<PinData>& GetOpenedPins() const { return m_openedPinsData; }

    std::int32_t ActivePin() const override;
    int RandomUnopenedPin() const override;
    // A value that is no pin type is logged and ignored.
    void UnlockPin(int pinType) override;

    static constexpr std::string_view kUserPins = "UserPins";
    static constexpr std::string_view kActivePin = "ActivePin";

private:
    void LoadActivePin(const std::string& activeText);

    std::string m_openedPins;
    std::string m_activePin;
    std::vector<PinData> m_pinsList;
    std::optional<PinData> m_activePinData;
    std::vector<PinData> m_openedPinsData;
    bool m_hasOwnedList = false;
};

}  // namespace Game::Skins
