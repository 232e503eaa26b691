#pragma once

#include "game/core/IPointerListener.h"
#include "game/core/VirtualInputController.h"

#include "eng/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace Core::VirtualInput {

// Hands every touch of the frame to the pointer listeners, from the last
// registered to the first: PointerDown when it began, PointerStay while it
// moves or stays, PointerUp when it ends or is cancelled. Removals wait until
// the end of the next update (or the next add outside an update), so a
// listener removed during a frame still gets that frame's events. A listener
// that is also an engine object (a component) is held weakly: once destroyed
// it gets nothing more and is swept out with the next removals; any other
// listener must be removed before it dies. Main thread only.
class VirtualPointerController : public VirtualInputController {
public:
    explicit VirtualPointerController(const eng::TouchFeed& feed);

    void ControllerInit() override;
    // Nothing while paused, not even the pending removals.
    void ControllerUpdate() override;

    // A listener already registered is not added again.
    void AddPointerEventListener(IPointerListener* listener, std::string_view id);
    // Recorded now, carried out at the end of the next update.
    void RemovePointerListener(IPointerListener* listener, std::string_view id);

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    struct Entry {
        IPointerListener* listener;
        eng::HandleId object;  // null for listeners that are not engine objects
        bool Gone() const { return !object.IsNull() && eng::Object::Resolve(object) == nullptr; }
    };
    struct PendingRemoval {
        IPointerListener* listener;
        std::string id;
    };
    void CarryOutRemovals();
    bool IsRegistered(const IPointerListener* listener) const;

    std::vector<Entry> m_listeners;
    std::vector<PendingRemoval> m_forRemoveList;
    bool m_hasListenersForRemove = false;
    bool m_dispatching = false;
};

}  // namespace Core::VirtualInput
