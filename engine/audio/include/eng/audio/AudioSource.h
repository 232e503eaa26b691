#pragma once

#include "eng/audio/AudioMixer.h"
#include "eng/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
class AudioSystem;

// Plays clips on the AudioSystem: its own clip (Play, Stop, Pause, loop) and
// one-shots layered on top (PlayOneShot) that do not interrupt it. Volume,
// pitch, mute and pan apply at once to everything the source is playing;
// one-shots follow the source's pitch and loop never. Playing needs the
// source active and enabled; switching it off stops everything it plays.
// Without an audio device the source advances its voices each Update by
// Time::unscaledDeltaTime (audio runs in real time, not game time), so
// isPlaying turns false at a clip's end under a hand-driven clock. Copies
// keep the settings and play nothing. Main thread only.
class AudioSource : public Component {
public:
    ENG_COMPONENT(AudioSource)
    static void Describe(TypeBuilder<AudioSource>& t);  // AudioTypes.cpp

    AudioSource() = default;
    AudioSource(const AudioSource& other)
        : Component(other), clipKey(other.clipKey), m_settings(other.m_settings)
    {
    }

    const std::shared_ptr<const AudioClip>& clip() const { return m_settings.clip; }
    // A new clip stops the source's own clip (one-shots go on).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // The catalogue key of the clip a data file named ("" when set by code).
    std::string clipKey;
    float volume() const { return m_settings.volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float pitch() const { return m_settings.pitch; }
    void SetPitch(float pitch);  // clamped to 0..3
    bool loop() const { return m_settings.loop; }
    void SetLoop(bool loop);
    bool mute() const { return m_settings.mute; }
    void SetMute(bool mute);  // a muted source plays on silently
    float panStereo() const { return m_settings.pan; }
    void SetPanStereo(float pan);  // clamped to -1..1
    // Plays the clip each time the source is enabled. Off by default.
    bool playOnAwake() const { return m_settings.playOnAwake; }
    void SetPlayOnAwake(bool play) { m_settings.playOnAwake = play; }

    // Starts the source's clip from its beginning (restarting it when it plays).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // True while the source's clip plays (not paused) or a one-shot sounds.
    bool isPlaying() const;
    // Seconds into the source's own clip (0 when it does not play).
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The system the source plays on; AudioSystem::Main() unless set before
    // the first play.
    void SetSystem(AudioSystem& system) { m_settings.system = &system; }

private:
    struct Settings {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        bool loop = false;
        bool mute = false;
        bool playOnAwake = false;
        AudioSystem* system = nullptr;
    };
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioSystem& System() const;
    VoiceParams ParamsFor(float scale, bool loop) const;
    void PushParams();
    bool CanPlay(const char* call) const;

    Settings m_settings;
    // Runtime voices: never copied.
    VoiceId m_voice;
    bool m_paused = false;
    std::vector<OneShot> m_oneShots;
};

}  // namespace eng
