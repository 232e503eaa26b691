/*
 * Tests clip loading from both sides: encoded samples must survive decoding from memory and from a
 * file, and malformed input must give null with a log line.
 */
#include "eng/audio/AudioClip.h"
#include "eng/audio/WavEncoding.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"

namespace {

TEST(AudioClipTest, WavRoundTripsThroughTheEncoderAndTheDecoder)
{
    const std::vector<float> stereo{0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -2.0f};  // 3 frames; the last clamps
    const auto bytes = eng::EncodeWav16(stereo, 2, 22050);
    EXPECT_EQ(bytes.size(), 44u + 12u);
    const auto clip = eng::AudioClip::LoadWav(bytes.data(), bytes.size(), "pair");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "pair");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_NEAR(clip->length(), 3.0f / 22050.0f, 1e-9f);
    const std::vector<float> expected{0.0f, 0.5f, -0.5f, 1.0f, 1.0f, -1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance is two 16-bit steps, enough for rounding and for any small difference in
        // scale between encoder and decoder.
        EXPECT_NEAR(clip->samples()[i], expected[i], 1.0f / 16384.0f) << i;
    }

    pbtest::TempDir dir;
    const std::vector<float> mono{0.25f, -0.25f};
    const auto monoBytes = eng::EncodeWav16(mono, 1, 8000);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadWavFile opens the file.
    std::ofstream(dir / "tick.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(monoBytes.data()),
               static_cast<std::streamsize>(monoBytes.size()));
    const auto fromFile = eng::AudioClip::LoadWavFile(dir / "tick.wav");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->name(), "tick");
    EXPECT_EQ(fromFile->channels(), 1);
    EXPECT_NEAR(fromFile->samples()[1], -0.25f, 1e-4f);
}

TEST(AudioClipTest, BadInputIsRefusedWithALogLine)
{
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    // The tags look like a WAV file at first sight, so the refusal has to come from SDL's parser
    // and not from the empty-data check.
    const char garbage[] = "RIFF....WAVEnope";
    EXPECT_EQ(eng::AudioClip::LoadWav(garbage, sizeof garbage, "junk"), nullptr);
    EXPECT_TRUE(log.Contains("junk: not a readable WAV file"));
    EXPECT_EQ(eng::AudioClip::LoadWav(nullptr, 0, "empty"), nullptr);
    EXPECT_EQ(eng::AudioClip::LoadWavFile("/nonexistent/x.wav"), nullptr);
    EXPECT_TRUE(log.Contains("cannot open"));
    EXPECT_EQ(eng::AudioClip::FromSamples("odd", {0.0f, 0.0f, 0.0f}, 2, 44100), nullptr);
    EXPECT_EQ(eng::AudioClip::FromSamples("many", {0.0f}, 3, 44100), nullptr);
    EXPECT_EQ(eng::AudioClip::FromSamples("slow", {0.0f}, 1, 10), nullptr);
    // Counts the three FromSamples refusals: a partial frame, three channels and a 10 Hz rate. The
    // loader failures above are worded differently.
    EXPECT_EQ(log.Count("refused"), 3u);
    // The stderr switch is global, so it is turned back on for later tests.
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
