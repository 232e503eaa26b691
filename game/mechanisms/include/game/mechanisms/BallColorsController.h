#pragma once

#include "eng/render/Color.h"

#include <cstdint>

namespace Game::Mechanisms {

class BallObject;

// Colours of the level's balls, given through each ball's material property
// block ("_LColor" lit side, "_SColor" shadow side): active balls a random
// colour of the game's ball palette, grey and simulated grey balls their
// greys, every active ball white while UseWhiteBalls is set (the debug
// panel's toggle).
class BallColorsController {
public:
    static inline bool UseWhiteBalls = false;

    static constexpr std::uint32_t kPalette[] = {0xE8483B, 0xF7C531, 0x3C8DE0, 0x4CBF5C, 0x9B5DE5, 0xF78C2A};
    static constexpr std::uint32_t kWhite = 0xF4F4F4;
    static constexpr std::uint32_t kGrey = 0x9AA0A8;
    static constexpr std::uint32_t kSimulatedGrey = 0xB4B9C0;

    void ColorizeBall(BallObject& ball);
    void ColorizeBall(BallObject& ball, const eng::Color& color);
    void ColorizeNonActiveBalls();
    void ColorizeSimulatedBalls();
    void ColorizeAllBalls();

    // The lit colour the ball was last given (white when never coloured).
    static eng::Color ColorOf(const BallObject& ball);
};

}  // namespace Game::Mechanisms
