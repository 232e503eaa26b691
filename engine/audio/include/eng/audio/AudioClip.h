#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Decoded sound: interleaved float samples (-1..1) with one or two channels
// at the clip's own sample rate. Immutable; shared by the sources that play
// it (std::shared_ptr<const AudioClip>), any thread may read it.
class AudioClip {
public:
    // Use the factories: they validate.
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    // Null (logged) for 0 or more than 2 channels, a rate outside
    // 1000..384000 Hz, or a sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int sampleRate);
    // Decodes a RIFF/WAVE file held in memory (PCM 8/16/24/32-bit, float,
    // a-law, mu-law, IMA/MS ADPCM: what SDL reads). More than two channels are
    // mixed down to stereo. Null (logged with the name) for anything else.
    static std::shared_ptr<const AudioClip> LoadWav(const void* data, std::size_t size, std::string name);
    // The file's stem becomes the clip's name.
    static std::shared_ptr<const AudioClip> LoadWavFile(const std::filesystem::path& path);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frequency() const { return m_sampleRate; }
    std::size_t frames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }
    // Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(m_sampleRate); }
    const std::vector<float>& samples() const { return m_samples; }

private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_channels;
    int m_sampleRate;
};

}  // namespace eng
