#pragma once

#include "eng/routine/Routine.h"

namespace Services {

// A game's hooks into the SDK start-up, implemented by a component the SDK
// object is given. Nothing in this game implements it.
class IExtension {
public:
    virtual ~IExtension() = default;
    // Runs to its end before the backend client starts.
    virtual eng::Routine OnPreInit() = 0;
    // The game's own consent dialog.
    virtual eng::Routine ShowDefaultConsentDialog() = 0;
};

}  // namespace Services
