/*
 * Holds the player's owned pins and the active pin, and moves them between memory and JSON text in
 * the save store. LoadData must run first: it builds the list of known pins, then parses the owned
 * list, then the active pin, which may fall back to the first owned one. Unlocking and activating
 * change memory first and then go through SaveData, which writes both texts and sends the change
 * event.
 */
#include "game/economy/PinsData.h"

#include "game/core/DataEvents.h"
#include "game/core/LocalDataHolder.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <algorithm>
#include <exception>

namespace Game::Skins {

namespace {

constexpr std::string_view kChannel = "Skins";
using Core::Save::SaveModule;

}  // namespace

void to_json(nlohmann::json& out, const PinData& pin)
{
    out = nlohmann::json{{"pinType", static_cast<std::uint32_t>(pin.pinType)}};
}

// A missing key throws from at(), and 2.5 or "3" throws here instead of being converted. The range
// is not checked, so an unknown number such as 99 gets through; GetActivePin and ActivePin test
// for that when they read it.
void from_json(const nlohmann::json& in, PinData& pin)
{
    const nlohmann::json& type = in.at("pinType");
    if (!type.is_number_integer()) {
        throw std::invalid_argument("pinType is not an integer");
    }
    pin.pinType = static_cast<PinTypes>(type.get<std::int64_t>());
}

std::vector<PinData> PinsDataBuilder::BuildPinsData()
{
    std::vector<PinData> list;
    for (std::uint32_t v = 0; v <= 20; ++v) {
        list.push_back({static_cast<PinTypes>(v)});
    }
    return list;
}

void PinsData::SaveInitialData()
{
    SaveModule::SaveString(kUserPins, "", false);
    SaveModule::SaveString(kActivePin, "", false);
    m_openedPins = SaveModule::GetString(kUserPins);
    m_activePin = SaveModule::GetString(kActivePin);
}

void PinsData::LoadData()
{
    SaveInitialData();
    m_pinsList = PinsDataBuilder::BuildPinsData();
    // Copied because the SaveData call below rewrites m_activePin if an earlier load left an
    // active pin in memory.
    const std::string activeText = m_activePin;
    m_openedPinsData.clear();
    if (m_openedPins.empty()) {
        m_openedPinsData.push_back({PinTypes::PIN_DEFAULT});
        m_hasOwnedList = true;
        SaveData(false);
    } else {
        try {
            m_openedPinsData =
                nlohmann::json::parse(m_openedPins).get<Core::Save::LocalDataHolder<PinData>>().data;
        } catch (const std::exception& failure) {
            // The stored text is kept as it is; the plain pin stands in until a grant rewrites it.
            eng::LogError(kChannel, eng::Str("The owned pins are unreadable (", failure.what(),
                                             "); the plain pin is used"));
            m_openedPinsData = {PinData{PinTypes::PIN_DEFAULT}};
            m_hasOwnedList = false;
            return LoadActivePin(activeText);
        }
        m_hasOwnedList = true;
    }
    LoadActivePin(activeText);
}

void PinsData::LoadActivePin(const std::string& activeText)
{
    if (activeText.empty()) {
        // The owned list can be empty here when the stored text parsed to a list without entries,
        // so front() is guarded.
        m_activePinData = m_openedPinsData.empty() ? PinData{} : m_openedPinsData.front();
        SaveData(false);
    } else {
        try {
            m_activePinData = nlohmann::json::parse(activeText).get<PinData>();
        } catch (const std::exception& failure) {
            eng::LogError(kChannel, eng::Str("The active pin is unreadable (", failure.what(),
                                             "); the plain pin is used"));
            // With no active pin held, SaveData skips that key and the stored text stays untouched
            // until GetActivePin or an activation supplies a pin.
            m_activePinData.reset();
        }
    }
}

void PinsData::SaveData(bool forceFlush)
{
    if (m_activePinData) {
        m_activePin = nlohmann::json(*m_activePinData).dump();
        SaveModule::SaveString(kActivePin, m_activePin, true);
    }
    if (m_hasOwnedList) {
        Core::Save::LocalDataHolder<PinData> holder{m_openedPinsData};
        SetOpenedPins(nlohmann::json(holder).dump());
    }
    if (forceFlush) {
        SaveModule::ForceFlushChanges();
    }
    // Sent last, so a listener that reads back sees the new state, and sent for unflushed saves
    // too.
    Events::DataEvents::DataEvents::SendPinsDataChangedEvent();
}

void PinsData::SetOpenedPins(const std::string& text)
{
    m_openedPins = text;
    SaveModule::SaveString(kUserPins, text, true);
}

void PinsData::UnlockPin(const PinData& pin)
{
    // An owned pin returns early: no duplicate entry, no save, and the active pin does not change.
    if (IsPinOpened(pin.pinType)) {
        return;
    }
    m_openedPinsData.push_back(pin);
    m_hasOwnedList = true;
    m_activePinData = pin;
    SaveData(true);
}

void PinsData::ActivatePin(const PinData& pin)
{
    m_activePinData = pin;
    SaveData(true);
}

// Repairs the member as it reads: a missing or undefined pin is replaced by the default in memory,
// and the next SaveData stores it. ActivePin is the const counterpart, which answers 0 and changes
// nothing.
PinData PinsData::GetActivePin()
{
    if (m_activePinData && IsDefinedPinType(static_cast<std::int64_t>(m_activePinData->pinType))) {
        return *m_activePinData;
    }
    m_activePinData = PinData{PinTypes::PIN_DEFAULT};
    return *m_activePinData;
}

bool PinsData::IsPinOpened(PinTypes pinType) const
{
    return std::any_of(m_openedPinsData.begin(), m_openedPinsData.end(),
                       [pinType](const PinData& pin) { return pin.pinType == pinType; });
}

// Compares in 64 bits, so an id too large for the enum finds nothing instead of being narrowed to
// some other pin.
std::optional<PinData> PinsData::TryFindPin(std::int64_t id) const
{
    for (const PinData& pin : m_pinsList) {
        if (static_cast<std::int64_t>(pin.pinType) == id) {
            return pin;
        }
    }
    return std::nullopt;
}

std::optional<PinData> PinsData::GetRandomUnopenedPin() const
{
    std::vector<PinData> kept;
    for (const PinData& pin : m_pinsList) {
        // Pins numbered from PIN_CAT upwards stay out of the random draw even when they are not
        // owned.
        if (static_cast<std::uint32_t>(pin.pinType) >= static_cast<std::uint32_t>(PinTypes::PIN_CAT)) {
            continue;
        }
        if (!IsPinOpened(pin.pinType)) {
            kept.push_back(pin);
        }
    }
    // Tested before the draw, so Range is not called with an empty span. RandomUnopenedPin turns
    // this result into -1.
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(kept.size())))];
}

std::int32_t PinsData::ActivePin() const
{
    if (m_activePinData && IsDefinedPinType(static_cast<std::int64_t>(m_activePinData->pinType))) {
        return static_cast<std::int32_t>(m_activePinData->pinType);
    }
    return 0;
}

int PinsData::RandomUnopenedPin() const
{
    const auto pin = GetRandomUnopenedPin();
    return pin ? static_cast<int>(pin->pinType) : -1;
}

void PinsData::UnlockPin(int pinType)
{
    // Tested before the cast, so an undefined number cannot enter the owned list by this route.
    if (!IsDefinedPinType(pinType)) {
        eng::LogError(kChannel, eng::Str("Pin ", pinType, " is no pin skin; nothing was unlocked"));
        return;
    }
    UnlockPin(PinData{static_cast<PinTypes>(pinType)});
}

}  // namespace Game::Skins
