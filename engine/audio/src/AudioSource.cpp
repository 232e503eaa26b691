/*
 * Plays one main voice and any number of overlapping one-shots for a scene object. The settings
 * live here; ParamsFor turns them into voice parameters, and setters that change the sound call
 * PushParams so that running voices follow at once. Play and PlayOneShot start voices in the mixer
 * and announce them through OnVoiceStarted. Update keeps time when no output is mixing and drops
 * finished one-shots, so it has to run each frame. Disabling the source stops everything it
 * started.
 */
#include "eng/audio/AudioSource.h"

#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr const char* kChannel = "audio";
constexpr std::size_t kReservedOneShots = 8;

// The finite test comes first because std::clamp would pass NaN through unchanged.
float Clamped(float value, float low, float high, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

AudioSystem& AudioSource::System() const
{
    return m_settings.system != nullptr ? *m_settings.system : AudioSystem::Main();
}

VoiceParams AudioSource::ParamsFor(float scale, bool loop) const
{
    VoiceParams p;
    p.volume = m_settings.mute ? 0.0f : m_settings.volume * scale;
    p.pitch = m_settings.pitch;
    p.pan = m_settings.pan;
    p.loop = loop;
    return p;
}

// Pause applies to the main voice alone; one-shots get parameters without it and play on. Volume,
// pitch, pan and mute reach both, with each one-shot's stored scale applied again. Voices that
// have ended are ignored by the mixer.
void AudioSource::PushParams()
{
    AudioMixer& mixer = System().mixer();
    VoiceParams own = ParamsFor(1.0f, m_settings.loop);
    own.paused = m_paused;
    mixer.SetParams(m_voice, own);
    for (const OneShot& s : m_oneShots) {
        mixer.SetParams(s.voice, ParamsFor(s.scale, false));
    }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the same clip again leaves its voice playing; a different one cuts it. One-shots are
    // untouched either way.
    if (clip != m_settings.clip) {
        System().mixer().Stop(m_voice);
        m_voice = {};
    }
    m_settings.clip = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_settings.volume = Clamped(volume, 0.0f, 1.0f, 1.0f);
    PushParams();
}

void AudioSource::SetPitch(float pitch)
{
    m_settings.pitch = Clamped(pitch, 0.0f, 3.0f, 1.0f);
    PushParams();
}

void AudioSource::SetLoop(bool loop)
{
    m_settings.loop = loop;
    PushParams();
}

void AudioSource::SetMute(bool mute)
{
    m_settings.mute = mute;
    PushParams();
}

void AudioSource::SetPanStereo(float pan)
{
    m_settings.pan = Clamped(pan, -1.0f, 1.0f, 0.0f);
    PushParams();
}

bool AudioSource::CanPlay(const char* call) const
{
    if (!isActiveAndEnabled()) {
        LogWarning(kChannel, Str("audio source on ", gameObject().name(), ": ", call,
                                 " refused while the source is switched off"));
        return false;
    }
    return true;
}

void AudioSource::Play()
{
    if (!CanPlay("Play")) {
        return;
    }
    AudioSystem& system = System();
    // Play restarts: the old main voice goes first, or it would sound on without an id to stop it.
    // This happens even when there turns out to be no clip.
    system.mixer().Stop(m_voice);
    m_voice = {};
    m_paused = false;
    if (!m_settings.clip) {
        LogWarning(kChannel, Str("audio source on ", gameObject().name(), ": Play without a clip"));
        return;
    }
    const VoiceParams params = ParamsFor(1.0f, m_settings.loop);
    m_voice = system.mixer().Start(m_settings.clip, params);
    // Start can return a null id, for an empty clip or a mixer full of loops. Listeners hear about
    // voices that really started.
    if (!m_voice.IsNull()) {
        system.OnVoiceStarted().Send(*m_settings.clip, params.volume, params.pitch);
    }
}

void AudioSource::Stop()
{
    AudioMixer& mixer = System().mixer();
    mixer.Stop(m_voice);
    m_voice = {};
    m_paused = false;
    for (const OneShot& s : m_oneShots) {
        mixer.Stop(s.voice);
    }
    m_oneShots.clear();
}

void AudioSource::Pause()
{
    m_paused = true;
    PushParams();
}

void AudioSource::UnPause()
{
    m_paused = false;
    PushParams();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!CanPlay("PlayOneShot")) {
        return;
    }
    if (!clip) {
        LogWarning(kChannel, Str("audio source on ", gameObject().name(), ": PlayOneShot without a clip"));
        return;
    }
    // A scale above 1 is allowed and boosts the one-shot; a non-finite one counts as 1.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    AudioSystem& system = System();
    const VoiceParams params = ParamsFor(scale, false);
    const VoiceId voice = system.mixer().Start(clip, params);
    if (voice.IsNull()) {
        return;
    }
    // The scale is kept because PushParams must work out the volume again whenever a setting
    // changes.
    m_oneShots.push_back(OneShot{voice, scale});
    system.OnVoiceStarted().Send(*clip, params.volume, params.pitch);
}

bool AudioSource::isPlaying() const
{
    const AudioMixer& mixer = System().mixer();
    // A paused main voice still holds its mixer slot, so m_paused must be checked too. A running
    // one-shot counts as playing even then.
    if (!m_paused && mixer.IsActive(m_voice)) {
        return true;
    }
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const OneShot& s) { return mixer.IsActive(s.voice); });
}

float AudioSource::time() const
{
    return static_cast<float>(System().mixer().Position(m_voice));
}

void AudioSource::SetTime(float seconds)
{
    System().mixer().Seek(m_voice, seconds);
}

void AudioSource::OnEnable()
{
    // Reserving up front lets the first few overlapping one-shots be stored without allocating
    // during play.
    if (m_oneShots.capacity() < kReservedOneShots) {
        m_oneShots.reserve(kReservedOneShots);
    }
    if (m_settings.playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::Update()
{
    AudioSystem& system = System();
    AudioMixer& mixer = system.mixer();
    // With a device or capture open, Mix already moves the voices; advancing here as well would
    // run them at double speed.
    if (!system.deviceOpen()) {
        const double seconds = Time::unscaledDeltaTime;
        mixer.Advance(m_voice, seconds);
        for (const OneShot& s : m_oneShots) {
            mixer.Advance(s.voice, seconds);
        }
    }
    // Done after advancing, so a one-shot that ends in this frame is removed in this frame.
    std::erase_if(m_oneShots, [&](const OneShot& s) { return !mixer.IsActive(s.voice); });
}

}  // namespace eng
