#pragma once

#include "eng/core/Object.h"

#include <map>

namespace eng {
class SceneObject;
}

namespace Game::Map {

// The keys of the level scene's templates.
enum class TemplateKeys : int {
    BALL_TEMPLATES = 0,             // one child per active ball colour
    BALL_ACTIVATION_PARTICLES = 1,  // one child per particle effect
    BALL_DEACTIVATION_PARTICLES = 2,
    TRAIL_PARTICLE = 3,
    BALL_INACTIVE = 5,   // the grey waiting ball
    BALL_SIMULATED = 6,  // the grey simulated ball
};

// The templates the map module registers for the running level, by key. A
// key set again is replaced; a template destroyed since reads as missing.
// Each new map module registers its own. Main thread only.
class TemplateController {
public:
    static void AddTemplate(TemplateKeys key, eng::SceneObject* templateObject);
    // The template, or null.
    static eng::SceneObject* GetTemplate(TemplateKeys key);
    static void Clear();

private:
    static std::map<int, eng::Handle<eng::SceneObject>>& Templates();
};

// The gameplay scene's liquid renderer, as the map module drives it: set up
// with the level's controllers, asked to look for the level's liquid once
// the level is set up, and torn down with the module.
class IWaterController {
public:
    virtual ~IWaterController() = default;
    virtual void ControllerInit() = 0;
    // force: the first drop was enabled (otherwise the map load's check).
    virtual void CheckWater(bool force) = 0;
    virtual void ControllerDestroy() = 0;
};

}  // namespace Game::Map
