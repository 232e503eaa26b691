#pragma once

#include "game/core/PlantViewDatabase.h"
#include "game/core/RoomViewDatabase.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <memory>

namespace Game::Views {

// The scene's way to the room and plant view databases. The first holder
// awake becomes Instance; a later one removes itself. The databases are
// set by whoever loaded them (PackagedViewDatabases); until then they are
// empty. Main thread only.
class GlobalDatabaseHolder : public eng::Component {
public:
    ENG_COMPONENT(GlobalDatabaseHolder)

    // The live holder, or null.
    static GlobalDatabaseHolder* Instance() { return s_instance.Get(); }

    void Awake() override;

    const Views::RoomViewDatabase& RoomViewDatabase() const { return *roomViewDatabase; }
    const PlantViewDatabase& PlantDatabase() const { return *plantDatabase; }

    std::shared_ptr<const Views::RoomViewDatabase> roomViewDatabase =
        std::make_shared<Views::RoomViewDatabase>();
    std::shared_ptr<const PlantViewDatabase> plantDatabase = std::make_shared<PlantViewDatabase>();

private:
    static inline eng::Handle<GlobalDatabaseHolder> s_instance;
};

}  // namespace Game::Views
