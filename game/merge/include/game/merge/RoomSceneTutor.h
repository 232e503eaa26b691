#pragma once

#include <string>

namespace Game::Merge {

// What the greenhouse tutorial's room steps (buy a decor item, open the
// second room) need of the room scene shown over the greenhouse. The rooms'
// saved record (the data module's RoomsData record) implements it; without
// it the room steps wait.
class IRoomSceneTutor {
public:
    virtual ~IRoomSceneTutor() = default;
    // A room scene is loaded over the greenhouse.
    virtual bool IsRoomLoaded() const = 0;
    // The loaded room is on screen.
    virtual bool IsRoomShown() const = 0;
    // The room's plant-fact popup is up.
    virtual bool IsPlantFactShown() const = 0;
    // The loaded room's plants that stand on a place, and those still without one.
    virtual int PlacedPlants() const = 0;
    virtual int UnplacedPlants() const = 0;
    // Leaves only the last decor item of the loaded room to tap (its button
    // shown, the others hidden) and hides the stash. Returns that decor's
    // id, empty when the room has none.
    virtual std::string StartDecorTutor() = 0;
    // The loaded room's record holds the decor's variant as bought; false without a loaded room.
    virtual bool IsDecorBought(const std::string& decorId, int variant) const = 0;
    // The room whose scene load completed last; empty before any.
    virtual std::string LoadedRoomId() const = 0;
    // The room menu's tutorial fade, which leaves its room-list button uncovered.
    virtual void ShowRoomMenuTutorFade() = 0;
    // The room list in tutor mode: only the next room's block answers.
    virtual void EnableRoomListTutorMode() = 0;
};

// The data module's rooms record when it implements the interface, else null.
IRoomSceneTutor* RoomSceneTutor();

}  // namespace Game::Merge
