/*
 * Renders clips with known samples through a mixer and compares the output with values worked out
 * by hand. The tests start voices, pull interleaved left and right frames with Mix, then check
 * samples, positions and voice counts. Mix is what moves the voices on, so the order and length of
 * its calls decide each expected number. No audio device takes part.
 */
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioMixer.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One frame lasts 1 ms, and clips share the mixer's rate, so at pitch 1 each output frame uses one
// source frame.
constexpr int kRate = 1000;

// Mono samples 0, 0.001, 0.002, ... (the frame index in thousandths).
std::shared_ptr<const eng::AudioClip> Ramp(std::size_t frames)
{
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        s[i] = static_cast<float>(i) / 1000.0f;
    }
    return eng::AudioClip::FromSamples("ramp", std::move(s), 1, kRate);
}

std::shared_ptr<const eng::AudioClip> Constant(float value, std::size_t frames)
{
    return eng::AudioClip::FromSamples("dc", std::vector<float>(frames, value), 1, kRate);
}

TEST(AudioMixerTest, PitchResamplesAndTheVoiceEndsAtTheClipsEnd)
{
    eng::AudioMixer mixer(kRate);
    eng::VoiceParams p;
    p.pitch = 2.0f;
    const eng::VoiceId id = mixer.Start(Ramp(100), p);
    std::vector<float> out(2 * 60);
    mixer.Mix(out.data(), 60);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(out[2 * i], 0.002f * i, 1e-6f) << i;  // every other source frame
        EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]);      // mono goes to both sides
    }
    // At pitch 2 the 100 source frames fill only 50 output frames, so frame 55 lies past the end.
    EXPECT_FLOAT_EQ(out[2 * 55], 0.0f);
    EXPECT_FALSE(mixer.IsActive(id));

    p.pitch = 0.5f;  // half speed interpolates between frames
    mixer.Start(Ramp(100), p);
    mixer.Mix(out.data(), 4);
    // Output frames 1 and 3 fall at source positions 0.5 and 1.5, halfway between neighbouring
    // ramp values.
    EXPECT_NEAR(out[2], 0.0005f, 1e-6f);
    EXPECT_NEAR(out[6], 0.0015f, 1e-6f);
}

TEST(AudioMixerTest, LoopPanVolumeAndPause)
{
    eng::AudioMixer mixer(kRate);
    eng::VoiceParams p;
    p.loop = true;
    p.volume = 0.5f;
    p.pan = 1.0f;  // right only
    const eng::VoiceId id = mixer.Start(Ramp(10), p);
    std::vector<float> out(2 * 25);
    mixer.Mix(out.data(), 25);
    EXPECT_FLOAT_EQ(out[2 * 12], 0.0f);
    EXPECT_NEAR(out[2 * 12 + 1], 0.5f * 0.002f, 1e-6f);  // wrapped to frame 2
    EXPECT_TRUE(mixer.IsActive(id));
    // 25 frames over a 10-frame loop leave the voice at frame 5, which is 0.005 s.
    EXPECT_NEAR(mixer.Position(id), 0.005, 1e-9);

    mixer.SetMasterVolume(0.5f);
    mixer.Seek(id, 0.004);
    mixer.Mix(out.data(), 1);
    // Voice volume 0.5 times master 0.5 gives 0.25, applied to ramp frame 4. This one frame also
    // moves the voice to 0.005 s, the position the pause must hold.
    EXPECT_NEAR(out[1], 0.25f * 0.004f, 1e-6f);

    mixer.SetPaused(true);
    mixer.Mix(out.data(), 5);
    mixer.Advance(id, 1.0);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_NEAR(mixer.Position(id), 0.005, 1e-9);  // held
}

TEST(AudioMixerTest, LimiterKeepsTheSumInsideFullScale)
{
    eng::AudioMixer mixer(kRate);
    std::vector<float> out(2);
    const float inputs[] = {0.5f, 0.8f, 1.0f, 1.6f, 3.0f};
    float previous = 0.0f;
    for (float level : inputs) {
        // Only one of a voice's four frames is mixed per level, so the previous pair would
        // otherwise still sound and add to the next sum.
        mixer.StopAll();
        eng::VoiceParams p;
        p.volume = level / 2.0f;
        mixer.Start(Constant(1.0f, 4), p);  // two voices summing to level
        mixer.Start(Constant(1.0f, 4), p);
        mixer.Mix(out.data(), 1);
        if (level <= 0.8f) {
            EXPECT_NEAR(out[0], level, 1e-6f);  // untouched below the knee
        }
        EXPECT_LE(out[0], 1.0f);
        // A plain clamp would fail here, since 1.6 and 3.0 would both give 1.0.
        EXPECT_GT(out[0], previous);  // still monotonic
        previous = out[0];
    }
}

TEST(AudioMixerTest, FullPoolTakesOverTheOldestOneShot)
{
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    eng::AudioMixer mixer(kRate);
    eng::VoiceParams music;
    music.loop = true;
    const eng::VoiceId loop = mixer.Start(Constant(0.1f, 10), music);
    std::vector<eng::VoiceId> ids;
    // Counts from 1 because the loop already holds a voice.
    for (std::size_t i = 1; i < eng::AudioMixer::kMaxVoices; ++i) {
        ids.push_back(mixer.Start(Constant(0.1f, 10), {}));
    }
    EXPECT_EQ(mixer.ActiveCount(), eng::AudioMixer::kMaxVoices);
    const eng::VoiceId extra = mixer.Start(Constant(0.1f, 10), {});
    EXPECT_FALSE(extra.IsNull());
    EXPECT_FALSE(mixer.IsActive(ids.front()));  // the oldest one-shot, not the older loop
    EXPECT_TRUE(mixer.IsActive(loop));
    EXPECT_TRUE(log.Contains("voices busy"));
    EXPECT_EQ(mixer.startedCount(), eng::AudioMixer::kMaxVoices + 1);
    EXPECT_TRUE(mixer.Start(nullptr, {}).IsNull());
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
