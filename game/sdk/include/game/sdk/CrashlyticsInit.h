#pragma once

#include "eng/scene/Component.h"

namespace Services {

// The crash reporter's start-up hook. The crash reporter needs no start of
// its own here, so starting does nothing.
class CrashlyticsInit : public eng::Component {
public:
    ENG_COMPONENT(CrashlyticsInit)
    void Start() override {}
};

}  // namespace Services
