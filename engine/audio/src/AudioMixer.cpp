/*
 * Mixes a fixed set of voice slots into interleaved stereo floats. Start claims a slot and returns
 * an id made of slot index and generation; later calls resolve it through Find, so an id whose
 * voice has finished or been replaced finds nothing. Positions go forward through Move, either
 * from Mix as samples are produced or from Advance for callers that keep time without mixing. One
 * mutex guards the slots, master volume, pause and rate, because Mix may run on the audio thread
 * while the main thread calls the rest.
 */
#include "eng/audio/AudioMixer.h"

#include "eng/audio/AudioClip.h"
#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kKnee = 0.8f;  // below it the limiter leaves samples alone

// Identity up to the knee, then a tanh curve that meets it with slope 1 and
// approaches 1 without reaching it.
float Limit(float x)
{
    const float a = std::fabs(x);
    if (a <= kKnee) {
        return x;
    }
    // The range above the knee is squeezed into the remaining 0.2. An input of 1.0 gives 0.8 + 0.2
    // * tanh(1), about 0.952.
    const float room = 1.0f - kKnee;
    const float y = kKnee + room * std::tanh((a - kKnee) / room);
    return x < 0.0f ? -y : y;
}

// Keeps NaN and infinity out of the mix, where one bad value would spoil the summed output. A bad
// volume becomes silence, a bad pitch normal speed and a bad pan the centre. Negative pitch
// becomes 0, so a voice never runs backwards; volume has no upper bound here.
VoiceParams Sanitised(VoiceParams p)
{
    p.volume = std::isfinite(p.volume) ? std::max(0.0f, p.volume) : 0.0f;
    p.pitch = std::isfinite(p.pitch) ? std::max(0.0f, p.pitch) : 1.0f;
    p.pan = std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f;
    return p;
}

}  // namespace

AudioMixer::AudioMixer(int outputRate) : m_outputRate(outputRate > 0 ? outputRate : 48000) {}

int AudioMixer::outputRate() const
{
    std::lock_guard lock(m_mutex);
    return m_outputRate;
}

void AudioMixer::SetOutputRate(int hz)
{
    std::lock_guard lock(m_mutex);
    if (hz > 0) {
        m_outputRate = hz;
    }
}

// Callers hold m_mutex, and the pointer is good only while they do. The generation check stops an
// old id from steering the voice that now occupies its slot.
AudioMixer::Voice* AudioMixer::Find(VoiceId id)
{
    if (id.IsNull() || id.index >= kMaxVoices) {
        return nullptr;
    }
    Voice& v = m_voices[id.index];
    return v.active && v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const
{
    return const_cast<AudioMixer*>(this)->Find(id);
}

VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                          double startSeconds)
{
    if (!clip || clip->frames() == 0) {
        return {};
    }
    std::shared_ptr<const AudioClip> released;  // freed after the lock
    std::lock_guard lock(m_mutex);
    Voice* slot = nullptr;
    for (Voice& v : m_voices) {
        if (!v.active) {
            slot = &v;
            break;
        }
    }
    // With no slot free, the non-looping voice that started first gives way. Looping voices are
    // spared because they would not end by themselves; if they fill the mixer, the new sound is
    // dropped.
    if (slot == nullptr) {
        for (Voice& v : m_voices) {
            if (!v.params.loop && (slot == nullptr || v.order < slot->order)) {
                slot = &v;
            }
        }
        if (slot == nullptr) {
            LogWarning("audio",
                       Str("mixer: all ", kMaxVoices, " voices loop; ", clip->name(), " not played"));
            return {};
        }
        LogWarning("audio", Str("mixer: all ", kMaxVoices, " voices busy; ", slot->clip->name(), " cut for ",
                                clip->name()));
    }
    // The slot may still hold the clip of a finished or cut voice. Since released is declared
    // before the lock, it is destroyed after the unlock, so freeing samples does not hold up Mix.
    released = std::move(slot->clip);
    const double start = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0;
    // Positions count frames of the clip, not of the output: 0.5 s into a 22050 Hz clip is frame
    // 11025.
    slot->position = std::min(start * clip->frequency(), static_cast<double>(clip->frames()));
    slot->clip = std::move(clip);
    slot->params = Sanitised(params);
    // The generation skips 0 when the counter wraps. Changing it on reuse is what makes earlier
    // ids for this slot stale.
    slot->generation = slot->generation + 1 == 0 ? 1 : slot->generation + 1;
    slot->order = ++m_started;
    slot->active = true;
    return VoiceId{static_cast<std::uint32_t>(slot - m_voices.data()), slot->generation};
}

void AudioMixer::Stop(VoiceId id)
{
    std::shared_ptr<const AudioClip> released;
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(id)) {
        v->active = false;
        released = std::move(v->clip);
    }
}

void AudioMixer::StopAll()
{
    // Declared before the lock so that the clips are let go after the unlock, as in Start.
    std::array<std::shared_ptr<const AudioClip>, kMaxVoices> released;
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < kMaxVoices; ++i) {
        m_voices[i].active = false;
        released[i] = std::move(m_voices[i].clip);
    }
}

void AudioMixer::SetParams(VoiceId id, const VoiceParams& params)
{
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(id)) {
        v->params = Sanitised(params);
    }
}

bool AudioMixer::IsActive(VoiceId id) const
{
    std::lock_guard lock(m_mutex);
    return Find(id) != nullptr;
}

double AudioMixer::Position(VoiceId id) const
{
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(id);
    // Seconds within the clip, so at pitch 2 this runs twice as fast as the clock. A finished or
    // unknown voice reads 0.
    return v != nullptr ? v->position / v->clip->frequency() : 0.0;
}

void AudioMixer::Seek(VoiceId id, double seconds)
{
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(id)) {
        const double s = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
        v->position = std::min(s * v->clip->frequency(), static_cast<double>(v->clip->frames()));
    }
}

// Needs m_mutex held. A loop keeps its overshoot: in a 500-frame clip, 499.5 plus a step of 1.2 is
// 500.7 and wraps to 0.7, so no time is lost at the seam.
void AudioMixer::Move(Voice& v, double frames)
{
    const auto total = static_cast<double>(v.clip->frames());
    v.position += frames;
    if (v.position >= total) {
        if (v.params.loop && total > 0.0) {
            v.position = std::fmod(v.position, total);
        } else {
            v.active = false;  // the clip is released when the slot is reused or stopped
        }
    }
}

void AudioMixer::Advance(VoiceId id, double seconds)
{
    std::lock_guard lock(m_mutex);
    Voice* v = Find(id);
    // The negated comparison also turns away NaN, which a plain test for seconds <= 0 would let
    // through.
    if (v == nullptr || m_paused || v->params.paused || !(seconds > 0.0)) {
        return;
    }
    Move(*v, seconds * v->clip->frequency() * v->params.pitch);
}

float AudioMixer::masterVolume() const
{
    std::lock_guard lock(m_mutex);
    return m_masterVolume;
}

void AudioMixer::SetMasterVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

bool AudioMixer::paused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void AudioMixer::SetPaused(bool paused)
{
    std::lock_guard lock(m_mutex);
    m_paused = paused;
}

void AudioMixer::Mix(float* out, std::size_t frames)
{
    // Cleared before the pause check, so a paused mixer hands out silence and not whatever the
    // buffer held.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(m_mutex);
    if (m_paused) {
        return;
    }
    for (Voice& v : m_voices) {
        if (!v.active || v.params.paused) {
            continue;
        }
        const AudioClip& clip = *v.clip;
        const float* data = clip.samples().data();
        const std::size_t total = clip.frames();
        const bool stereo = clip.channels() == 2;
        // Clip frames per output frame. A 22050 Hz clip on a 44100 Hz output at pitch 1 steps by
        // 0.5, so every second output sample falls halfway between two clip frames.
        const double step = static_cast<double>(clip.frequency()) / m_outputRate * v.params.pitch;
        const float gain = v.params.volume * m_masterVolume;
        // Panning lowers the far side and leaves the near side at full gain: pan 0.5 gives left
        // 0.5 and right 1.0.
        const float left = gain * (v.params.pan > 0.0f ? 1.0f - v.params.pan : 1.0f);
        const float right = gain * (v.params.pan < 0.0f ? 1.0f + v.params.pan : 1.0f);
        for (std::size_t i = 0; i < frames && v.active; ++i) {
            const auto i0 = static_cast<std::size_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(i0));
            std::size_t i1 = i0 + 1;
            // The last frame has no successor to blend with: a loop blends into its first frame, a
            // one-time voice holds its last value.
            if (i1 >= total) {
                i1 = v.params.loop ? 0 : i0;
            }
            if (stereo) {
                const float l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * frac;
                const float r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * frac;
                out[2 * i] += l * left;
                out[2 * i + 1] += r * right;
            } else {
                const float s = data[i0] + (data[i1] - data[i0]) * frac;
                out[2 * i] += s * left;
                out[2 * i + 1] += s * right;
            }
            // Move clears active when the clip runs out, which ends this loop and leaves the rest
            // of the buffer without this voice.
            Move(v, step);
        }
    }
    // Limiting comes after the voices are summed, as several quiet voices can exceed full scale
    // together.
    for (std::size_t i = 0; i < frames * 2; ++i) {
        out[i] = Limit(out[i]);
    }
}

std::size_t AudioMixer::ActiveCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; }));
}

std::uint64_t AudioMixer::startedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

std::vector<PlayingVoice> AudioMixer::Snapshot() const
{
    std::vector<PlayingVoice> out;
    std::lock_guard lock(m_mutex);
    for (const Voice& v : m_voices) {
        if (v.active) {
            out.push_back(PlayingVoice{v.clip->name(), v.params.volume, v.params.pitch,
                                       static_cast<float>(v.position / v.clip->frequency()), v.params.loop});
        }
    }
    return out;
}

}  // namespace eng
