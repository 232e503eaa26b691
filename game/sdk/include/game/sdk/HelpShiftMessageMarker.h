#pragma once

#include "game/sdk/HelpShiftIngameManager.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <cstdint>

namespace eng {
class SceneObject;
}

namespace Services {

// Shows its marker (a dot on the support button) while there are unread
// support messages. Without a support-desk manager it removes itself.
class HelpShiftMessageMarker : public eng::Component {
public:
    ENG_COMPONENT(HelpShiftMessageMarker)

    void Start() override;
    void OnDestroy() override;

    // The object shown while the count is above 0 (set by the scene).
    eng::Handle<eng::SceneObject> marker;

private:
    void Apply(std::int64_t count);

    eng::Handle<HelpShiftIngameManager> m_help;
    std::uint64_t m_subscription = 0;
};

}  // namespace Services
