#pragma once

#include "game/core/PinViewDatabase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {
class PinObject;
}

namespace Game::Map {

// Puts the player's pin skin (the pin records' active pin, looked up in the
// pin view database) on every pin of the running level, at once when the
// level's objects exist and again whenever the pin records change. A skin
// without a view record or a model leaves the pins as they are. Main thread.
class PinsController {
public:
    using FindTemplate = std::function<const eng::SceneObject*(const std::string& key)>;
    using LevelRoot = std::function<eng::SceneObject*()>;

    explicit PinsController(Game::Views::PinViewDatabase database);
    ~PinsController();
    PinsController(const PinsController&) = delete;
    PinsController& operator=(const PinsController&) = delete;

    // Subscribes to the pin records' changes and takes the active skin's model.
    void ControllerInit(FindTemplate findTemplate, LevelRoot levelRoot);
    void ControllerDestroy();
    // Gives every pin under the level root the model.
    void InitPinsModels();

    // The active skin's model, or null.
    const eng::SceneObject* PinModel() const { return m_pinModel; }
    std::int32_t ActivePin() const { return m_activePin; }

    // A pin with a model container gets a copy of the model in it; a pin
    // built with its parts in place takes, for each of its children named
    // like a child of the model ("Shaft", "Ring", "Hole"), that child's
    // materials, keeping its own shape and size.
    static void ApplySkin(Game::Mechanisms::PinObject& pin, const eng::SceneObject& model);

private:
    void OnPinsDataChanged();
    void TakeModel();

    Game::Views::PinViewDatabase m_database;
    FindTemplate m_findTemplate;
    LevelRoot m_levelRoot;
    const eng::SceneObject* m_pinModel = nullptr;
    std::int32_t m_activePin = 0;
    std::uint64_t m_subscription = 0;
    bool m_subscribed = false;
};

}  // namespace Game::Map
