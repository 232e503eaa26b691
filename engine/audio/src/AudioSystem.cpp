/*
 * Connects the mixer to an output: an SDL device that pulls buffers through Callback, or a capture
 * that mixes on request into a vector. Both drive the same AudioMixer::Mix and set its output rate
 * first. CloseDevice ends either one and also runs from the destructor.
 */
#include "eng/audio/AudioSystem.h"

#include "eng/core/Log.h"

#include <SDL.h>

#include <cmath>

namespace eng {
namespace {

constexpr const char* kChannel = "audio";

void Callback(void* user, Uint8* stream, int length)
{
    auto* mixer = static_cast<AudioMixer*>(user);
    // SDL gives the length in bytes, and a stereo float frame takes 8, so 8192 bytes are 1024
    // frames.
    mixer->Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / (2 * sizeof(float)));
}

}  // namespace

AudioSystem::~AudioSystem()
{
    CloseDevice();
}

AudioSystem& AudioSystem::Main()
{
    // Never destroyed: sources of worlds torn down at exit may still stop
    // their voices. The front end closes the device itself before SDL_Quit.
    static AudioSystem* system = new AudioSystem();
    return *system;
}

bool AudioSystem::OpenDevice(int sampleRate, int bufferFrames)
{
    if (m_device != 0) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogWarning(kChannel, Str("no audio: ", SDL_GetError(), "; sounds play silently"));
            return false;
        }
        // Remembered so that the audio subsystem is shut down only if it was started here, not
        // when the application had it running.
        m_ownsSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate > 0 ? sampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames > 0 && bufferFrames <= 8192 ? bufferFrames : 1024);
    want.callback = Callback;
    want.userdata = &m_mixer;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request. SDL converts the rest, so Callback can rely on
    // stereo floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        LogWarning(kChannel, Str("no audio device: ", SDL_GetError(), "; sounds play silently"));
        if (m_ownsSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_ownsSubsystem = false;
        }
        return false;
    }
    // The device opens paused; the mixer must know the real rate before the callbacks begin, or
    // pitch would be off.
    m_mixer.SetOutputRate(have.freq);
    SDL_PauseAudioDevice(m_device, 0);
    LogInfo(kChannel, Str("audio device open: ", have.freq, " Hz, ", have.samples, " frames per buffer"));
    return true;
}

void AudioSystem::OpenCapture(int sampleRate)
{
    if (m_device != 0) {
        return;
    }
    m_capturing = true;
    m_captureCarry = 0.0;
    m_captured.clear();
    m_mixer.SetOutputRate(sampleRate > 0 ? sampleRate : 48000);
}

void AudioSystem::Capture(double seconds)
{
    if (!m_capturing || !(seconds > 0.0)) {
        return;
    }
    // At 22050 Hz a step of 1/60 s is 367.5 frames: the first call mixes 367 and carries 0.5, the
    // next mixes 368. Without the carry, repeated calls would fall behind.
    const double exact = seconds * m_mixer.outputRate() + m_captureCarry;
    const double whole = std::floor(exact);
    m_captureCarry = exact - whole;
    const auto frames = static_cast<std::size_t>(whole);
    const std::size_t start = m_captured.size();
    m_captured.resize(start + frames * 2);
    m_mixer.Mix(m_captured.data() + start, frames);
}

void AudioSystem::CloseDevice()
{
    m_capturing = false;
    if (m_device != 0) {
        // Closing the device ends its callbacks, so it comes before the subsystem is shut down.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
    }
}

}  // namespace eng
