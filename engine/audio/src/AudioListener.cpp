/*
 * Static front for the process-wide AudioSystem: global volume and pause pass straight through, so
 * no state is kept here.
 */
#include "eng/audio/AudioListener.h"

#include "eng/audio/AudioSystem.h"

namespace eng {

float AudioListener::volume()
{
    return AudioSystem::Main().volume();
}

void AudioListener::SetVolume(float volume)
{
    AudioSystem::Main().SetVolume(volume);
}

bool AudioListener::pause()
{
    return AudioSystem::Main().paused();
}

void AudioListener::SetPause(bool paused)
{
    AudioSystem::Main().SetPaused(paused);
}

}  // namespace eng
