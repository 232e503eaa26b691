#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Triangle, Square, Saw };

// Renders one mono sound into a float buffer by adding voices at times
// (seconds). Deterministic: the noise comes from its own seeded generator
// and nothing depends on the machine. With wrap set, sound that runs past
// the end is added at the start again, so a loop joins without a click.
class Synth {
public:
    Synth(float seconds, int sampleRate, std::uint32_t seed, bool wrap = false);

    // A tone gliding exponentially from f0 to f1 Hz over its duration, with a
    // linear attack and an exponential decay (decay: seconds to fall to 1/e;
    // 0 holds the level), and a short release at its end.
    void Tone(float start, float duration, float f0, float f1, Wave wave, float amp, float attack,
              float decay, float vibratoHz = 0.0f, float vibratoDepth = 0.0f);
    // Noise through a one-pole low-pass whose cutoff glides from lowpass0 to
    // lowpass1 Hz and a one-pole high-pass at highpass Hz (0: none).
    void Noise(float start, float duration, float amp, float lowpass0, float lowpass1, float highpass,
               float attack, float decay);
    // A bell: inharmonic sine partials with their own decays.
    void Bell(float start, float frequency, float amp, float decay);
    // A plucked string (triangle with a fast decay and a soft octave).
    void Pluck(float start, float frequency, float amp, float decay);
    // Short random impulses (rattles, crackle), count of them over the duration.
    void Crackle(float start, float duration, int count, float amp);

    // Fades the last seconds of the buffer linearly to silence.
    void FadeOut(float seconds);
    // Scales so the loudest sample is peak (nothing for silence).
    void Normalize(float peak);
    const std::vector<float>& samples() const { return m_samples; }
    int sampleRate() const { return m_rate; }

private:
    void Add(long index, float value);
    float NextNoise();  // -1..1

    std::vector<float> m_samples;
    int m_rate;
    std::uint32_t m_state;
    bool m_wrap;
};

// Hz of a note given as semitones from A4 (440 Hz).
float Note(int semitonesFromA4);

}  // namespace soundgen
