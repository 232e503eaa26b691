// Synthesises the game's sounds into 16-bit mono WAV files.
//   pinbloom_soundgen --out DIR     writes every sound into DIR
//   pinbloom_soundgen --check DIR   exits with 1 unless DIR holds exactly
//                                   what --out would write
// The output depends only on this program, so the files under assets/audio
// can be regenerated and compared byte for byte.

#include "SoundBank.h"
#include "eng/audio/AudioClip.h"
#include "eng/audio/WavEncoding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns 2, so a script can tell a wrong call from a failed check or write, which exit with 1.
int Usage()
{
    std::fprintf(stderr, "usage: pinbloom_soundgen --out DIR | --check DIR\n");
    return 2;
}

// A file that is missing or cannot be opened gives an empty vector, so --check reports it as
// differing instead of needing a separate case.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return Usage();
    }
    const std::string mode = argv[1];
    const std::filesystem::path dir = argv[2];
    if (mode != "--out" && mode != "--check") {
        return Usage();
    }
    const std::vector<soundgen::Sound> sounds = soundgen::RenderGameSounds();
    std::size_t total = 0;
    int mismatches = 0;
    if (mode == "--out") {
        std::error_code ec;
        // The error_code form does not throw. If the directory could not be made, opening the
        // first file fails and that is what gets reported.
        std::filesystem::create_directories(dir, ec);
    }
    // Both modes encode the same bytes here. Writing stops at the first error, while checking goes
    // on so that one run lists every mismatch.
    for (const soundgen::Sound& sound : sounds) {
        const auto bytes = eng::EncodeWav16(sound.samples, 1, sound.sampleRate);
        const std::filesystem::path file = dir / (sound.name + ".wav");
        total += bytes.size();
        if (mode == "--out") {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Also catches a failed open, since writing to a failed stream leaves it failed.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
                return 1;
            }
        } else if (ReadAll(file) != bytes) {
            std::fprintf(stderr, "%s differs from the generator's output\n", file.string().c_str());
            ++mismatches;
        } else if (!eng::AudioClip::LoadWav(bytes.data(), bytes.size(), sound.name)) {
            ++mismatches;  // the engine's decoder logged why
        }
    }
    // The loop above finds missing and changed files; this pass finds extra ones, such as the .wav
    // of a sound that was renamed or removed. Files with other extensions are ignored, and
    // subdirectories are not searched.
    if (mode == "--check") {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string stem = entry.path().stem().string();
            bool known = false;
            for (const auto& s : sounds) {
                known = known || s.name == stem;
            }
            if (entry.path().extension() == ".wav" && !known) {
                std::fprintf(stderr, "%s is not made by the generator\n", entry.path().string().c_str());
                ++mismatches;
            }
        }
        if (mismatches > 0) {
            std::fprintf(stderr, "%d file(s) out of date: run pinbloom_soundgen --out %s\n", mismatches,
                         dir.string().c_str());
            return 1;
        }
    }
    // Reached only when every file was written or matched.
    std::printf("%zu sounds, %zu bytes %s %s\n", sounds.size(), total,
                mode == "--out" ? "written to" : "match", dir.string().c_str());
    return 0;
}
