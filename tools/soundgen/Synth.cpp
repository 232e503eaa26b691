/*
 * Adds voices into one sample buffer. Tone and Noise compute samples and pass them to Add, which
 * alone decides whether a sample past the end is wrapped or dropped; Bell, Pluck and Crackle are
 * built from those two. Noise and Crackle advance one shared generator, so the order of calls is
 * part of the result. FadeOut and Normalize rework the whole mix and belong after the last voice.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRelease = 0.005f;  // seconds of fade at every voice's end

// The triangle starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The square stops
// at 0.6 to limit its loudness beside the other waves.
float Shape(Wave wave, float phase)  // phase in 0..1
{
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 0.6f : -0.6f;
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// Multiplies attack, decay and release. Decay counts from the end of the attack, and the release
// overrides even a held level: 2.5 ms before the end the factor is 0.5.
float Envelope(float t, float duration, float attack, float decay)
{
    float e = attack > 0.0f && t < attack ? t / attack : 1.0f;
    if (decay > 0.0f) {
        e *= std::exp(-std::max(0.0f, t - attack) / decay);
    }
    const float left = duration - t;
    if (left < kRelease) {
        e *= std::max(0.0f, left / kRelease);
    }
    return e;
}

// Stays between 0 and 1 for any positive cutoff, so the filters remain stable even above half the
// rate: 9000 Hz at 16000 gives about 0.97.
float OnePoleCoefficient(float cutoff, int rate)
{
    return 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
}

}  // namespace

float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

Synth::Synth(float seconds, int sampleRate, std::uint32_t seed, bool wrap)
    : m_samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate))), 0.0f),
      m_rate(sampleRate),
      m_state(seed == 0 ? 0x9E3779B9u : seed),
      m_wrap(wrap)
{
}

void Synth::Add(long index, float value)
{
    const auto size = static_cast<long>(m_samples.size());
    if (m_wrap && size > 0) {
        // In a buffer of 1000 samples, index 1010 lands on 10. The size check above avoids a
        // modulo by zero.
        index %= size;
    }
    if (index >= 0 && index < size) {
        m_samples[static_cast<std::size_t>(index)] += value;
    }
}

float Synth::NextNoise()
{
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
}

void Synth::Tone(float start, float duration, float f0, float f1, Wave wave, float amp, float attack,
                 float decay, float vibratoHz, float vibratoDepth)
{
    const long first = std::lround(start * static_cast<float>(m_rate));
    const long count = std::lround(duration * static_cast<float>(m_rate));
    const float ratio = f1 / f0;
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(m_rate);
        // Equal times give equal ratios, so 400 to 900 Hz passes 600 halfway, not 650. Both
        // frequencies have to be positive.
        float f = f0 * std::pow(ratio, t / duration);
        if (vibratoDepth > 0.0f) {
            f *= 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        }
        Add(first + i, amp * Envelope(t, duration, attack, decay) * Shape(wave, phase));
        // Summing the phase step by step keeps the wave continuous while the pitch moves. Dropping
        // the whole part keeps it in the range Shape expects.
        phase += f / static_cast<float>(m_rate);
        phase -= std::floor(phase);
    }
}

void Synth::Noise(float start, float duration, float amp, float lowpass0, float lowpass1, float highpass,
                  float attack, float decay)
{
    const long first = std::lround(start * static_cast<float>(m_rate));
    const long count = std::lround(duration * static_cast<float>(m_rate));
    const float ratio = lowpass1 / lowpass0;
    const float hp = highpass > 0.0f ? OnePoleCoefficient(highpass, m_rate) : 0.0f;
    float low = 0.0f;
    float slow = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(m_rate);
        const float cutoff = lowpass0 * std::pow(ratio, t / duration);
        low += OnePoleCoefficient(cutoff, m_rate) * (NextNoise() - low);
        // slow follows the low-passed signal below the highpass frequency; subtracting it leaves
        // the band between the two cutoffs.
        slow += hp * (low - slow);
        const float value = highpass > 0.0f ? low - slow : low;
        Add(first + i, amp * Envelope(t, duration, attack, decay) * value);
    }
}

void Synth::Bell(float start, float frequency, float amp, float decay)
{
    struct Partial {
        float ratio, level, decayScale;
    };
    static constexpr Partial kPartials[] = {
        {1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 0.6f}, {2.76f, 0.25f, 0.4f}, {5.4f, 0.12f, 0.25f}};
    for (const Partial& p : kPartials) {
        // At 16000 Hz the limit is 7200, so a 2637 Hz bell loses its 2.76 partial at 7278.
        if (frequency * p.ratio > 0.45f * static_cast<float>(m_rate)) {
            continue;  // would alias
        }
        Tone(start, decay * 4.0f * p.decayScale, frequency * p.ratio, frequency * p.ratio, Wave::Sine,
             amp * p.level, 0.002f, decay * p.decayScale);
    }
}

void Synth::Pluck(float start, float frequency, float amp, float decay)
{
    Tone(start, decay * 5.0f, frequency, frequency, Wave::Triangle, amp, 0.003f, decay);
    Tone(start, decay * 3.0f, frequency * 2.0f, frequency * 2.0f, Wave::Sine, amp * 0.3f, 0.003f,
         decay * 0.5f);
}

void Synth::Crackle(float start, float duration, int count, float amp)
{
    for (int k = 0; k < count; ++k) {
        // Maps -1..1 onto the span from start to start + duration. The level below falls between
        // half of amp and amp.
        const float at = start + duration * (0.5f + 0.5f * NextNoise());
        const float level = amp * (0.5f + 0.25f * (NextNoise() + 1.0f));
        Noise(at, 0.012f, level, 6000.0f, 2500.0f, 800.0f, 0.0005f, 0.003f);
    }
}

void Synth::FadeOut(float seconds)
{
    const auto count =
        std::min(m_samples.size(), static_cast<std::size_t>(seconds * static_cast<float>(m_rate)));
    for (std::size_t i = 0; i < count; ++i) {
        // Counts back from the last sample, which becomes exactly zero.
        m_samples[m_samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(count);
    }
}

void Synth::Normalize(float peak)
{
    float loudest = 0.0f;
    for (float s : m_samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Silence is left alone, which also avoids dividing by zero.
    if (loudest > 0.0f) {
        const float scale = peak / loudest;
        for (float& s : m_samples) {
            s *= scale;
        }
    }
}

}  // namespace soundgen
