/*
 * Renders the game's sounds from a table of recipes. Each recipe pairs a name and a length with a
 * function that adds voices to a Synth, and small helpers give related sounds a shared shape.
 * RenderGameSounds gives every recipe its own Synth, seeded from the name, runs the function,
 * fades the end unless the sound loops, and scales the result to the recipe's peak. Amplitudes
 * inside one recipe therefore matter only relative to each other. Noise and Crackle draw on one
 * generator per Synth, so reordering those calls within a recipe changes its samples.
 */
#include "SoundBank.h"

#include <cstdint>
#include <functional>

namespace soundgen {
namespace {

// Half this rate, 8000 Hz, is the highest pitch a tone can have before it folds back as a false
// lower one. Changing the rate changes every rendered file.
constexpr int kRate = 16000;

// Recipes() fills the fields by position, so their order matters and the two with defaults have to
// stay last. An entry with three values peaks at 0.85 and does not loop.
struct Recipe {
    // Becomes the sound's name and also seeds its noise, so renaming a sound that uses noise
    // changes its samples too.
    const char* name;
    // Length of the buffer, not of the voices: whatever a voice plays past it is dropped, or added
    // at the start again when loop is set.
    float seconds;
    std::function<void(Synth&)> build;
    float peak = 0.85f;
    bool loop = false;
};

// The sine body decays with 0.35 of the length as its time constant, so about 6% of its level is
// left when the release closes it. The 10 ms noise burst has no attack and marks the onset.
void Pop(Synth& s, float f0, float f1, float length)
{
    s.Tone(0.0f, length, f0, f1, Wave::Sine, 1.0f, 0.001f, length * 0.35f);
    s.Noise(0.0f, 0.01f, 0.25f, 8000.0f, 3000.0f, 1500.0f, 0.0f, 0.003f);
}

// The body starts 1.4 times too high and glides down to its pitch: with body 900 it runs from 1260
// to 900 Hz. The noise lasts half as long and decays about three times faster, so it colours only
// the strike.
void Tap(Synth& s, float body, float bright, float length)
{
    s.Tone(0.0f, length, body * 1.4f, body, Wave::Sine, 1.0f, 0.0005f, length * 0.25f);
    s.Noise(0.0f, length * 0.5f, 0.5f, bright, bright * 0.4f, 400.0f, 0.0f, length * 0.08f);
}

// The level climbs for 45% of the length and then decays, so a 0.3 s sound is loudest at 0.135 s.
// About 16% remains at the end, where the voice's own release takes it to zero.
void Whoosh(Synth& s, float length, float cutoff0, float cutoff1)
{
    s.Noise(0.0f, length, 1.0f, cutoff0, cutoff1, 150.0f, length * 0.45f, length * 0.3f);
}

// Notes are semitones from A4 and start step seconds apart. A bell rings for up to four times
// decay, so with step 0.08 and decay 0.12 each note still sounds for 0.4 s after the next begins.
void Arpeggio(Synth& s, std::initializer_list<int> notes, float step, float amp, float decay)
{
    float at = 0.0f;
    for (int n : notes) {
        s.Bell(at, Note(n), amp, decay);
        at += step;
    }
}

// Four bars at 140 beats a minute over I-vi-IV-V in C: a soft pad, a plucked
// arpeggio, a kick on every beat and a hat between.
void MusicLoop(Synth& s)
{
    const float beat = 60.0f / 140.0f;
    // Semitones from A4, root first: -9, -5, -2 are C4, E4 and G4. The bass below relies on the
    // root being at index 0.
    const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};  // C Am F G
    // Indexes into the bar's chord, one per eighth note. Over the first chord it plays C, E, G, E,
    // C, G, E, G, so each value has to stay within 0..2.
    const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const float barStart = static_cast<float>(bar) * 4.0f * beat;
        for (int note : chords[bar]) {
            // The pad sounds an octave below the table and holds 0.3 s into the next bar. The next
            // chord needs 0.25 s to rise, so it is at full level before this one lets go. The last
            // bar's overlap lands at the start of the loop because the Synth wraps.
            s.Tone(barStart, 4.0f * beat + 0.3f, Note(note - 12), Note(note - 12), Wave::Triangle, 0.12f,
                   0.25f, 0.0f, 5.0f, 0.003f);
        }
        // The bass takes the root two octaves down: -9 becomes -33, about 65 Hz.
        s.Tone(barStart, 4.0f * beat, Note(chords[bar][0] - 24), Note(chords[bar][0] - 24), Wave::Sine, 0.3f,
               0.02f, 1.2f);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float at = barStart + static_cast<float>(eighth) * beat * 0.5f;
            // Each pluck sounds an octave above the table and rings for 0.6 s, longer than the
            // 0.214 s between eighths, so neighbours overlap and the last ones wrap into the first
            // bar.
            s.Pluck(at, Note(chords[bar][arp[eighth]] + 12), 0.16f, 0.12f);
            // Even eighths fall on the beat and get the kick, a sine dropping from 150 to 45 Hz.
            // Odd ones fall halfway between beats and get the hat, noise with the part below about
            // 5000 Hz weakened.
            if (eighth % 2 == 0) {
                s.Tone(at, 0.18f, 150.0f, 45.0f, Wave::Sine, 0.45f, 0.001f, 0.06f);
            } else {
                s.Noise(at, 0.05f, 0.12f, 9000.0f, 9000.0f, 5000.0f, 0.0f, 0.012f);
            }
        }
    }
}

// Builds the table anew on each call. Its order is the order of the returned sounds, but since
// each sound has its own seed, adding or moving an entry leaves the samples of the others
// unchanged.
std::vector<Recipe> Recipes()
{
    std::vector<Recipe> r;
    // Balls.
    r.push_back({"ball_activate_1", 0.12f, [](Synth& s) { Pop(s, 900.0f, 420.0f, 0.12f); }});
    r.push_back({"ball_activate_2", 0.12f, [](Synth& s) { Pop(s, 1100.0f, 520.0f, 0.12f); }});
    r.push_back({"ball_activate_3", 0.12f, [](Synth& s) { Pop(s, 760.0f, 360.0f, 0.12f); }});
    // The trailing 0.5 replaces the default peak. Small collisions peak at 0.5, medium ones at
    // 0.65 and big ones at the default 0.85, so loudness grows with size.
    r.push_back({"collide_small_1", 0.06f, [](Synth& s) { Tap(s, 900.0f, 7000.0f, 0.06f); }, 0.5f});
    r.push_back({"collide_small_2", 0.06f, [](Synth& s) { Tap(s, 1050.0f, 8000.0f, 0.06f); }, 0.5f});
    r.push_back({"collide_med_1", 0.08f, [](Synth& s) { Tap(s, 600.0f, 5000.0f, 0.08f); }, 0.65f});
    r.push_back({"collide_med_2", 0.08f, [](Synth& s) { Tap(s, 700.0f, 5500.0f, 0.08f); }, 0.65f});
    r.push_back({"collide_big_1", 0.12f, [](Synth& s) { Tap(s, 320.0f, 3500.0f, 0.12f); }});
    r.push_back({"collide_big_2", 0.12f, [](Synth& s) { Tap(s, 380.0f, 4000.0f, 0.12f); }});
    r.push_back({"ball_destroy", 0.2f, [](Synth& s) {
                     Pop(s, 1400.0f, 200.0f, 0.2f);
                     s.Crackle(0.0f, 0.15f, 6, 0.3f);
                 }});
    // The last crackle can start at 0.4 s and lasts 12 ms, so it ends before the 0.45 s buffer
    // does.
    r.push_back({"ball_lava", 0.45f, [](Synth& s) {
                     s.Noise(0.0f, 0.45f, 0.8f, 5000.0f, 1500.0f, 1200.0f, 0.01f, 0.15f);
                     s.Crackle(0.0f, 0.4f, 14, 0.5f);
                 }});
    r.push_back({"finish_enter_1", 0.18f,
                 [](Synth& s) { s.Tone(0.0f, 0.18f, 300.0f, 700.0f, Wave::Sine, 1.0f, 0.004f, 0.06f); }});
    r.push_back({"finish_enter_2", 0.18f,
                 [](Synth& s) { s.Tone(0.0f, 0.18f, 360.0f, 820.0f, Wave::Sine, 1.0f, 0.004f, 0.06f); }});
    // Mechanisms.
    r.push_back({"pin_pull", 0.3f, [](Synth& s) {
                     Whoosh(s, 0.3f, 900.0f, 4000.0f);
                     s.Tone(0.0f, 0.08f, 1800.0f, 1200.0f, Wave::Square, 0.15f, 0.0f, 0.02f);
                 }});
    r.push_back({"bomb_explode", 0.8f, [](Synth& s) {
                     s.Noise(0.0f, 0.8f, 1.0f, 2500.0f, 200.0f, 0.0f, 0.003f, 0.25f);
                     s.Tone(0.0f, 0.6f, 90.0f, 40.0f, Wave::Sine, 0.9f, 0.002f, 0.2f);
                 }});
    r.push_back({"bomb_hit", 0.12f, [](Synth& s) { Tap(s, 180.0f, 1500.0f, 0.12f); }});
    r.push_back({"water_1", 0.25f, [](Synth& s) {
                     s.Noise(0.0f, 0.25f, 1.0f, 3000.0f, 900.0f, 300.0f, 0.005f, 0.07f);
                     s.Tone(0.02f, 0.08f, 500.0f, 1200.0f, Wave::Sine, 0.3f, 0.002f, 0.03f);
                 }});
    r.push_back({"water_2", 0.25f, [](Synth& s) {
                     s.Noise(0.0f, 0.25f, 1.0f, 2600.0f, 800.0f, 300.0f, 0.005f, 0.08f);
                     s.Tone(0.03f, 0.08f, 420.0f, 1000.0f, Wave::Sine, 0.3f, 0.002f, 0.03f);
                 }});
    r.push_back({"water_lava", 0.6f, [](Synth& s) {
                     s.Noise(0.0f, 0.6f, 0.6f, 9000.0f, 6000.0f, 2500.0f, 0.02f, 0.25f);
                     s.Crackle(0.0f, 0.5f, 20, 0.4f);
                 }});
    r.push_back({"splitter", 0.35f, [](Synth& s) {
                     s.Tone(0.0f, 0.35f, 220.0f, 260.0f, Wave::Saw, 0.5f, 0.01f, 0.15f, 30.0f, 0.04f);
                     s.Noise(0.0f, 0.3f, 0.3f, 4000.0f, 2000.0f, 600.0f, 0.01f, 0.1f);
                 }});
    r.push_back({"cutter", 0.25f, [](Synth& s) {
                     s.Noise(0.0f, 0.25f, 0.8f, 7000.0f, 3000.0f, 2000.0f, 0.002f, 0.08f);
                     s.Tone(0.0f, 0.2f, 2400.0f, 1800.0f, Wave::Sine, 0.3f, 0.001f, 0.07f);
                 }});
    r.push_back({"mill", 0.5f, [](Synth& s) {
                     // Bursts of 0.09 s start 0.1 s apart, which leaves 10 ms of silence between
                     // them. The last one ends at 0.49 s, just inside the buffer.
                     for (int k = 0; k < 5; ++k) {
                         s.Noise(0.1f * static_cast<float>(k), 0.09f, 0.6f, 2000.0f, 900.0f, 200.0f, 0.02f,
                                 0.03f);
                     }
                 }});
    r.push_back({"switcher", 0.07f, [](Synth& s) { Tap(s, 1600.0f, 9000.0f, 0.07f); }, 0.7f});
    r.push_back({"joint_snap", 0.1f, [](Synth& s) {
                     Tap(s, 1200.0f, 8000.0f, 0.05f);
                     s.Tone(0.04f, 0.06f, 2000.0f, 2000.0f, Wave::Sine, 0.3f, 0.001f, 0.015f);
                 }});
    r.push_back({"pin_addon", 0.08f, [](Synth& s) { s.Bell(0.0f, 2600.0f, 0.8f, 0.02f); }});
    r.push_back({"key_collect", 0.5f, [](Synth& s) { Arpeggio(s, {15, 22}, 0.08f, 0.6f, 0.12f); }});
    r.push_back({"bowl_rotate", 0.3f, [](Synth& s) { Whoosh(s, 0.3f, 600.0f, 1500.0f); }, 0.6f});
    r.push_back({"bowl_open", 0.3f, [](Synth& s) {
                     s.Tone(0.0f, 0.3f, 180.0f, 120.0f, Wave::Triangle, 0.8f, 0.01f, 0.12f);
                     s.Noise(0.0f, 0.2f, 0.3f, 1500.0f, 600.0f, 100.0f, 0.01f, 0.06f);
                 }});
    // Level flow.
    r.push_back({"camera_close", 0.6f, [](Synth& s) { Whoosh(s, 0.6f, 400.0f, 2500.0f); }, 0.7f});
    r.push_back({"timelapse_in", 0.7f, [](Synth& s) {
                     Whoosh(s, 0.7f, 300.0f, 5000.0f);
                     s.Tone(0.0f, 0.7f, 200.0f, 800.0f, Wave::Sine, 0.25f, 0.3f, 0.0f);
                 }});
    // Mirrors timelapse_in: the noise cutoff and the tone run through the same ranges in the
    // opposite direction.
    r.push_back({"timelapse_out", 0.7f, [](Synth& s) {
                     Whoosh(s, 0.7f, 5000.0f, 300.0f);
                     s.Tone(0.0f, 0.7f, 800.0f, 200.0f, Wave::Sine, 0.25f, 0.1f, 0.3f);
                 }});
    r.push_back({"grow_flower", 0.8f, [](Synth& s) {
                     // The tone is 0.1 s longer than the buffer, so the sound ends while the glide
                     // is still rising, near 876 Hz, and the closing fade brings it to silence.
                     s.Tone(0.0f, 0.9f, 330.0f, 990.0f, Wave::Sine, 0.5f, 0.05f, 0.35f, 7.0f, 0.01f);
                     Arpeggio(s, {3, 7, 10, 15}, 0.12f, 0.3f, 0.15f);
                 }});
    r.push_back({"level_complete", 1.0f, [](Synth& s) {
                     // The fifth note starts at 0.44 s and would ring for a second, past the 1.0 s
                     // buffer. The closing fade keeps that cut from clicking.
                     Arpeggio(s, {3, 7, 10, 15, 19}, 0.11f, 0.5f, 0.25f);
                 }});
    // The three stars climb a C major chord: C6, E6, then G6, with a quiet C7 on top of the last.
    r.push_back({"star_1", 0.6f, [](Synth& s) { s.Bell(0.0f, Note(15), 0.8f, 0.14f); }});
    r.push_back({"star_2", 0.6f, [](Synth& s) { s.Bell(0.0f, Note(19), 0.8f, 0.14f); }});
    r.push_back({"star_3", 0.7f, [](Synth& s) {
                     s.Bell(0.0f, Note(22), 0.8f, 0.16f);
                     s.Bell(0.0f, Note(27), 0.3f, 0.12f);
                 }});
    r.push_back({"win_coins", 0.6f, [](Synth& s) {
                     for (int k = 0; k < 6; ++k) {
                         const float at = 0.07f * static_cast<float>(k);
                         // k % 2 switches between notes 14 and 19, about 988 and 1319 Hz. Each
                         // blip lasts 0.06 s of its 0.07 s slot, so they stay separate.
                         s.Tone(at, 0.06f, Note(14 + (k % 2) * 5), Note(14 + (k % 2) * 5), Wave::Square, 0.5f,
                                0.001f, 0.03f);
                     }
                 }});
    r.push_back({"cat_appear", 0.45f, [](Synth& s) {
                     s.Tone(0.0f, 0.45f, 500.0f, 820.0f, Wave::Triangle, 0.7f, 0.05f, 0.0f, 6.0f, 0.03f);
                     s.Tone(0.25f, 0.2f, 820.0f, 420.0f, Wave::Sine, 0.5f, 0.02f, 0.08f);
                 }});
    // Greenhouse and screens.
    r.push_back({"click", 0.05f, [](Synth& s) { Tap(s, 2000.0f, 10000.0f, 0.05f); }});
    r.push_back({"merge_simple", 0.35f, [](Synth& s) {
                     Pop(s, 700.0f, 350.0f, 0.1f);
                     s.Bell(0.05f, Note(10), 0.5f, 0.08f);
                 }});
    r.push_back({"merge_big", 1.0f, [](Synth& s) {
                     Pop(s, 500.0f, 250.0f, 0.15f);
                     Arpeggio(s, {-2, 2, 5, 10, 14}, 0.09f, 0.5f, 0.22f);
                 }});
    r.push_back({"income_1", 0.15f, [](Synth& s) { s.Bell(0.0f, Note(26), 0.6f, 0.035f); }});
    r.push_back({"income_2", 0.15f, [](Synth& s) { s.Bell(0.0f, Note(29), 0.6f, 0.035f); }});
    r.push_back({"buy", 0.45f, [](Synth& s) {
                     s.Tone(0.0f, 0.05f, Note(19), Note(19), Wave::Square, 0.5f, 0.001f, 0.02f);
                     s.Bell(0.06f, Note(26), 0.7f, 0.1f);
                 }});
    r.push_back({"box_open", 0.5f, [](Synth& s) {
                     s.Noise(0.0f, 0.2f, 0.6f, 2500.0f, 800.0f, 200.0f, 0.002f, 0.05f);
                     Arpeggio(s, {10, 17}, 0.1f, 0.5f, 0.1f);
                 }});
    r.push_back({"box_shake", 0.35f, [](Synth& s) { s.Crackle(0.0f, 0.3f, 10, 0.8f); }});
    r.push_back({"take", 0.1f,
                 [](Synth& s) { s.Tone(0.0f, 0.1f, 500.0f, 900.0f, Wave::Sine, 1.0f, 0.002f, 0.03f); }});
    r.push_back({"release", 0.1f,
                 [](Synth& s) { s.Tone(0.0f, 0.1f, 900.0f, 450.0f, Wave::Sine, 1.0f, 0.002f, 0.03f); }});
    r.push_back({"scrap", 0.4f, [](Synth& s) {
                     s.Noise(0.0f, 0.4f, 0.8f, 3000.0f, 500.0f, 300.0f, 0.005f, 0.12f);
                     s.Crackle(0.0f, 0.3f, 8, 0.4f);
                 }});
    // Two held square tones, the second four semitones lower, with a 20 ms gap between them. The
    // peak is only 0.4.
    r.push_back({"negative", 0.3f,
                 [](Synth& s) {
                     s.Tone(0.0f, 0.12f, 233.0f, 233.0f, Wave::Square, 0.6f, 0.002f, 0.0f);
                     s.Tone(0.14f, 0.16f, 185.0f, 185.0f, Wave::Square, 0.6f, 0.002f, 0.0f);
                 },
                 0.4f});
    r.push_back({"pot_shelf", 0.15f, [](Synth& s) { Tap(s, 260.0f, 2500.0f, 0.15f); }});
    r.push_back({"flower_fly", 0.5f, [](Synth& s) {
                     Whoosh(s, 0.5f, 800.0f, 3000.0f);
                     s.Bell(0.35f, Note(22), 0.3f, 0.05f);
                 }});
    r.push_back({"new_flower", 0.8f, [](Synth& s) { Arpeggio(s, {10, 14, 17, 22}, 0.1f, 0.5f, 0.18f); }});
    r.push_back({"queue_in", 0.15f, [](Synth& s) { Pop(s, 600.0f, 900.0f, 0.15f); }});
    r.push_back({"queue_full", 0.2f,
                 [](Synth& s) { s.Tone(0.0f, 0.2f, 300.0f, 220.0f, Wave::Square, 0.5f, 0.002f, 0.08f); },
                 0.6f});
    r.push_back({"gift_room_open", 0.8f, [](Synth& s) {
                     Whoosh(s, 0.4f, 500.0f, 2500.0f);
                     Arpeggio(s, {7, 14}, 0.15f, 0.4f, 0.2f);
                 }});
    r.push_back({"gift_open", 0.8f, [](Synth& s) {
                     s.Noise(0.0f, 0.15f, 0.5f, 5000.0f, 1500.0f, 500.0f, 0.001f, 0.04f);
                     Arpeggio(s, {14, 19, 22, 26}, 0.08f, 0.5f, 0.2f);
                 }});
    r.push_back({"gift_locked", 0.25f, [](Synth& s) {
                     Tap(s, 400.0f, 3000.0f, 0.08f);
                     s.Tone(0.08f, 0.15f, 330.0f, 300.0f, Wave::Triangle, 0.5f, 0.002f, 0.05f);
                 }});
    r.push_back({"gem_count", 0.1f, [](Synth& s) { s.Bell(0.0f, Note(31), 0.6f, 0.025f); }});
    r.push_back({"ball_unlocked", 0.85f, [](Synth& s) {
                     Pop(s, 600.0f, 300.0f, 0.12f);
                     Arpeggio(s, {2, 9, 14, 21}, 0.1f, 0.5f, 0.22f);
                 }});
    // Music.
    r.push_back({"music_loop", 16.0f * 60.0f / 140.0f, MusicLoop, 0.7f, true});
    return r;
}

// 32-bit FNV-1a over the name, relying on unsigned arithmetic wrapping round. It is used instead
// of std::hash, whose values differ between libraries and would make the rendered noise differ
// too.
std::uint32_t Seed(const char* name)
{
    std::uint32_t h = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give another seed there.
        h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
    return h;
}

}  // namespace

std::vector<Sound> RenderGameSounds()
{
    std::vector<Sound> out;
    for (const Recipe& recipe : Recipes()) {
        Synth synth(recipe.seconds, kRate, Seed(recipe.name), recipe.loop);
        recipe.build(synth);
        // A loop has to keep its level up to the seam. Fading it would leave a dip at each repeat.
        if (!recipe.loop) {
            synth.FadeOut(0.01f);
        }
        // Runs after the fade, so the loudest remaining sample sits exactly at the recipe's peak
        // even if the fade lowered a louder one.
        synth.Normalize(recipe.peak);
        // samples() refers to the Synth's own buffer, which ends with this iteration, so the Sound
        // takes a copy.
        out.push_back(Sound{recipe.name, synth.samples(), kRate});
    }
    return out;
}

}  // namespace soundgen
