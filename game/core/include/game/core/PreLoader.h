#pragma once

#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

namespace Core::Startup {

// The first scene's start: one frame after its start it loads "Loader" in
// place of the first scene.
class PreLoader : public eng::Component {
public:
    ENG_COMPONENT(PreLoader)

    void Start() override;

private:
    eng::Routine LoadLoaderScene();
};

}  // namespace Core::Startup
