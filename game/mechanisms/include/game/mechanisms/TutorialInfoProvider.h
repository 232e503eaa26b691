#pragma once

#include <functional>

namespace Game::MainMenu::TutorialLayout {

// A level object whose state an in-level hint watches: GetState is the
// object's current state; the listener is called after every change of it.
class TutorialInfoProvider {
public:
    virtual ~TutorialInfoProvider() = default;
    virtual bool GetState() const = 0;
    virtual void RegisterStateSwitchListener(std::function<void()> listener) = 0;
};

}  // namespace Game::MainMenu::TutorialLayout
