#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Marks the object that hears the scene (sound is not positional, so it only
// marks it) and gives the global volume and pause, which act on
// AudioSystem::Main() for every source.
class AudioListener : public Component {
public:
    ENG_COMPONENT(AudioListener)

    static float volume();
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace eng
