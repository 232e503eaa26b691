#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// A RIFF/WAVE file (16-bit PCM, little-endian) of interleaved float samples;
// samples are clamped to -1..1 and rounded to the nearest step, so the bytes
// depend on the samples only. AudioClip::LoadWav reads it back.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& interleaved, int channels, int sampleRate);

}  // namespace eng
