// The data-file fields of the audio components, declared once.
#include "eng/audio/AudioSource.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {

// Properties are bound to the setters, so volume, pitch and pan written through them are clamped
// and reach running voices.
void AudioSource::Describe(TypeBuilder<AudioSource>& t)
{
    // This binds the key member directly; writing it neither goes through SetClip nor changes a
    // playing voice.
    t.Field("clip", &AudioSource::clipKey, "").AssetKey("audio");
    t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume).Range(0, 1);
    t.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch).Range(0, 3);
    t.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
    t.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
    t.Property("panStereo", &AudioSource::panStereo, &AudioSource::SetPanStereo).Range(-1, 1);
    t.Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
}

}  // namespace eng
