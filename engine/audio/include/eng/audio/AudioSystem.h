#pragma once

#include "eng/audio/AudioMixer.h"
#include "eng/core/Signal.h"

#include <cstdint>
#include <vector>

namespace eng {

class AudioClip;

// The process's audio output: the mixer, and the SDL audio device when one
// is open. Without a device (the default; headless runs and tests) it is the
// null back end: nothing is heard, but voices start, advance with the engine
// clock through their sources and finish as they would on a device. The
// window front end calls OpenDevice once after SDL is initialised, and
// CloseDevice before SDL_Quit. Main thread only, except the mixer (while a
// device plays, the mixer's lock is held for each buffer it mixes).
class AudioSystem {
public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The process-wide system; it lives until the process ends.
    static AudioSystem& Main();

    // Opens the default output device (stereo float at the asked rate, or the
    // device's own rate) with the mixer as its callback. False (logged) when
    // no device can be opened; the null back end stays.
    bool OpenDevice(int sampleRate = 48000, int bufferFrames = 1024);
    // Also ends a capture.
    void CloseDevice();
    // True while a device or a capture mixes the voices (the sources then
    // leave their voices' progress to the mixer).
    bool deviceOpen() const { return m_device != 0 || m_capturing; }

    // A software output in place of a device, at sampleRate: the voices move
    // on only as Capture mixes them, so whoever calls it (a test on the
    // fixed-step clock, a recording) sets the pace. Ignored while a device is open.
    void OpenCapture(int sampleRate = 48000);
    // Mixes the next seconds of output (whole frames; the remainder is carried
    // to the next call) and appends them to the captured samples.
    void Capture(double seconds);
    // Interleaved stereo float samples mixed since OpenCapture.
    const std::vector<float>& captured() const { return m_captured; }

    AudioMixer& mixer() { return m_mixer; }

    // The global volume (0..1) and pause over every source.
    float volume() const { return m_mixer.masterVolume(); }
    void SetVolume(float volume) { m_mixer.SetMasterVolume(volume); }
    bool paused() const { return m_mixer.paused(); }
    void SetPaused(bool paused) { m_mixer.SetPaused(paused); }

    // Sent by sources on the main thread whenever they start a voice (Play or
    // a one-shot): the clip, the voice's gain (volume, one-shot scale, mute
    // applied) and pitch. Tests assert which sounds played through it.
    Signal<const AudioClip&, float, float>& OnVoiceStarted() { return m_onVoiceStarted; }

private:
    AudioMixer m_mixer;
    std::uint32_t m_device = 0;
    bool m_ownsSubsystem = false;
    bool m_capturing = false;
    double m_captureCarry = 0.0;
    std::vector<float> m_captured;
    Signal<const AudioClip&, float, float> m_onVoiceStarted;
};

}  // namespace eng
