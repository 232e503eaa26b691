#pragma once

#include <functional>
#include <string_view>

namespace eng {
class AssetCatalogue;
class SceneObject;
}  // namespace eng

namespace Game::Sound {

class SoundModule;

// Builds a scene's sound module: one child object per audio source under the
// host, with the base volumes and loops of the game's mix, and the clips of
// the catalogue's entries labelled "sound" put in their fields. The module
// is not initialised or registered: the scene's main module does that.
// Main thread only.
class SoundModuleBuilder {
public:
    static constexpr std::string_view kSoundLabel = "sound";

    // Adds the module and its sources to host at once; the clips follow from
    // the catalogue (after its next drained completions). done(ok) runs on
    // the main thread once they are in place; ok is false when a sound the
    // module uses is missing or unreadable (logged; that sound stays silent).
    // Nothing is set when the module is destroyed before the clips arrive.
    static SoundModule& Build(eng::SceneObject& host, eng::AssetCatalogue& catalogue,
                              std::function<void(bool ok)> done = {});
    // Loads the clips into an existing module. The decoded clips of
    // AssetCatalogue::Main() are kept for the process: a later module over it
    // gets them at once (done runs before this returns).
    static void LoadClips(SoundModule& module, eng::AssetCatalogue& catalogue,
                          std::function<void(bool ok)> done = {});
    // Drops the kept clips (the main catalogue was read again).
    static void ForgetClips();
};

}  // namespace Game::Sound
