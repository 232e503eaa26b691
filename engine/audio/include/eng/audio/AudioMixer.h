#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip;

// A voice of the mixer; a default id is no voice. Ids of finished voices stay
// harmless: their slot's generation moved on.
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
};

struct VoiceParams {
    float volume = 1.0f;  // linear gain, 0 or more
    float pitch = 1.0f;   // playback rate factor; 0 holds the voice
    float pan = 0.0f;     // -1 left .. 1 right
    bool loop = false;
    bool paused = false;
};

// What a voice is playing, for tests and debug panels.
struct PlayingVoice {
    std::string clip;
    float volume;
    float pitch;
    float time;  // seconds into the clip
    bool loop;
};

// Our own software mixer: a fixed pool of voices, each resampling its clip by
// linear interpolation (the clip's rate times the pitch over the output
// rate), summed in float to stereo, scaled by the master volume and passed
// through a soft limiter so the output never leaves -1..1. With an audio
// device open, Mix runs on the device's thread; without one (headless, tests)
// the sources advance their voices with the engine clock through Advance.
// Every call is thread-safe (one mutex); Mix allocates nothing.
class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 64;

    explicit AudioMixer(int outputRate = 48000);

    int outputRate() const;
    void SetOutputRate(int hz);

    // Starts a voice at a time in the clip (seconds). When every voice is
    // busy the oldest non-looping voice is taken over (logged); null id when
    // the clip is null.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                  double startSeconds = 0.0);
    void Stop(VoiceId id);
    void StopAll();
    void SetParams(VoiceId id, const VoiceParams& params);
    bool IsActive(VoiceId id) const;
    // Seconds into the clip (0 for a finished voice).
    double Position(VoiceId id) const;
    void Seek(VoiceId id, double seconds);
    // Moves a voice on by real seconds as if it had been mixed (its pitch
    // applies); a non-looping voice that passes its end finishes.
    void Advance(VoiceId id, double seconds);

    float masterVolume() const;
    void SetMasterVolume(float volume);
    bool paused() const;
    // While paused every voice holds and Mix writes silence.
    void SetPaused(bool paused);

    // Writes frames of interleaved stereo float samples, replacing what out held.
    void Mix(float* out, std::size_t frames);

    std::size_t ActiveCount() const;
    // Voices started since construction.
    std::uint64_t startedCount() const;
    std::vector<PlayingVoice> Snapshot() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // released on the calling thread, never inside Mix
        double position = 0.0;                  // frames into the clip
        VoiceParams params;
        std::uint32_t generation = 0;
        std::uint64_t order = 0;
        bool active = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static void Move(Voice& v, double frames);

    mutable std::mutex m_mutex;
    std::array<Voice, kMaxVoices> m_voices;
    int m_outputRate;
    float m_masterVolume = 1.0f;
    bool m_paused = false;
    std::uint64_t m_started = 0;
};

}  // namespace eng
