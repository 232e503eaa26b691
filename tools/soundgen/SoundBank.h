#pragma once

#include "Synth.h"

#include <string>
#include <vector>

namespace soundgen {

// One finished sound: a file name (without ".wav") and its mono samples.
struct Sound {
    std::string name;
    std::vector<float> samples;
    int sampleRate;
};

// Every sound of the game, in a fixed order, rendered from fixed seeds.
std::vector<Sound> RenderGameSounds();

}  // namespace soundgen
