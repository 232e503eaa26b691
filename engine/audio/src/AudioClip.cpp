/*
 * Turns raw samples or WAV data into immutable shared clips of 32-bit float samples, mono or
 * stereo. LoadWavFile reads the bytes and passes them to LoadWav, which decodes and converts them
 * through SDL and ends in FromSamples, the one place here that checks the clip's shape. A failure
 * at any stage is logged and comes back as a null pointer, so callers must test the result.
 */
#include "eng/audio/AudioClip.h"

#include "eng/core/Log.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

constexpr const char* kChannel = "audio";

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels), m_sampleRate(sampleRate)
{
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int sampleRate)
{
    // The modulo test refuses a partial frame: 3 samples in 2 channels leave one over. Channels
    // are tested first, so the division never sees zero. An empty sample list passes.
    if (channels < 1 || channels > 2 || sampleRate < 1000 || sampleRate > 384000 ||
        samples.size() % static_cast<std::size_t>(channels) != 0) {
        LogError(kChannel,
                 Str("audio clip ", name, ": ", channels, " channel(s) at ", sampleRate, " Hz with ",
                     samples.size(), " samples refused (1 or 2 whole channels at 1000..384000 Hz)"));
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const void* data, std::size_t size, std::string name)
{
    // SDL_RWFromConstMem takes its size as an int, so anything larger must be refused before the
    // cast below.
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        LogError(kChannel, Str("audio clip ", name, ": no WAV data"));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw whether or not the load succeeds, so no path here closes it.
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length) == nullptr) {
        LogError(kChannel, Str("audio clip ", name, ": not a readable WAV file (", SDL_GetError(), ")"));
        return nullptr;
    }
    // Sources with more than two channels are converted to stereo, because FromSamples accepts no
    // more than two.
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // The source rate is passed on both sides, so the clip keeps its own rate and the mixer
    // resamples while playing.
    const int build = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                                        AUDIO_F32SYS, static_cast<Uint8>(channels), wavFormat.freq);
    if (build < 0) {
        LogError(kChannel,
                 Str("audio clip ", name, ": cannot convert its sample format (", SDL_GetError(), ")"));
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place and the data can grow on the way, so the buffer needs len_mult times
    // the input length.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t bytes = length;
    // Zero means the data is already in the wanted format; the copied bytes are then used as they
    // are.
    if (build > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            LogError(kChannel, Str("audio clip ", name, ": conversion failed (", SDL_GetError(), ")"));
            return nullptr;
        }
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // A truncated file can end inside a frame; dropping the odd sample keeps FromSamples from
    // refusing the whole clip.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return FromSamples(std::move(name), std::move(samples), channels, wavFormat.freq);
}

std::shared_ptr<const AudioClip> AudioClip::LoadWavFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError(kChannel, Str(path.string(), ": cannot open the sound file"));
        return nullptr;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadWav(bytes.data(), bytes.size(), path.stem().string());
}

}  // namespace eng
