#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <cstdint>

namespace eng {
class Button;
}

namespace Services {

// The tracking-consent information screen: its OK button closes it.
class AttScreen : public eng::Component {
public:
    ENG_COMPONENT(AttScreen)

    void Awake() override;
    void OnDestroy() override;
    // Deactivates the screen's object.
    void Close();

    // Set by the scene.
    eng::Handle<eng::Button> OkButton;

private:
    std::uint64_t m_subscription = 0;
};

}  // namespace Services
