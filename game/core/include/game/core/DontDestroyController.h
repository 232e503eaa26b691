#pragma once

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Core {

// Components that must live across scene changes, kept on "AppController".
class DontDestroyController {
public:
    // The T of "AppController", added when it has none; null (logged on
    // "[Error]") while there is no such object.
    template <class T>
    static T* CreateDontDestroyController()
    {
        eng::SceneObject* appController = eng::World::Main().Find("AppController");
        if (appController == nullptr) {
            Logger::ChannelLogger::Log(Logger::LoggerChannels::CHANNEL_ERROR,
                                       "No AppController object for a persistent component");
            return nullptr;
        }
        if (T* existing = appController->GetComponent<T>()) {
            return existing;
        }
        return &appController->AddComponent<T>();
    }
};

}  // namespace Core
