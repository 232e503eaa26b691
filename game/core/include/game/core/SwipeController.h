#pragma once

#include "game/core/Finger.h"
#include "game/core/ISwipeListener.h"
#include "game/core/VirtualInputController.h"

#include <string_view>
#include <vector>

namespace Core::VirtualInput {

// Follows each touch by finger id as a swipe and tells the swipe listeners,
// first registered first: PointerDown when it begins, PointerStay with the
// displacement every frame it moves or stays, PointerUp with the final
// displacement when it ends or is cancelled. While paused nothing is
// tracked: a touch ending during a pause is never reported and its finger
// stays until a new touch with that id begins. Listeners are not owned and
// must be removed before they die. Main thread only.
class SwipeController : public VirtualInputController {
public:
    explicit SwipeController(const eng::TouchFeed& feed);

    void ControllerInit() override;
    void ControllerUpdate() override;

    void AddSwipeListener(ISwipeListener* listener, std::string_view id);
    // At once; a listener removed during an update gets nothing more.
    void RemoveSwipeListener(ISwipeListener* listener, std::string_view id);

    // The followed finger with that id, or null.
    const Finger* FindFinger(int fingerId) const;
    std::size_t listenerCount() const;

private:
    Finger* Find(int fingerId);
    void CompactListeners();

    std::vector<ISwipeListener*> m_listeners;
    std::vector<Finger> m_fingers;
    bool m_dispatching = false;
    bool m_listenersHaveHoles = false;
};

}  // namespace Core::VirtualInput
