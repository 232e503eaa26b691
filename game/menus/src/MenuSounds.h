/*
 * Free functions that forward menu feedback to the sound module, which is looked up again on each
 * call so that no pointer outlives its scene.
 */
#pragma once

#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"

namespace Game::MainMenu::MenuSounds {

// The sounds of the menus; nothing without the scene's sound module.
inline void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}
inline void Star(int index)
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayStarSound(index);
    }
}
inline void WinCoins()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayWinCoins();
    }
}
inline void PlantProgress(float pitch)
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayPlantProgress(pitch);
    }
}
// Goes to the vibration module by a static call, so it needs no sound module.
inline void Pop()
{
    Core::Vibration::VibrationModule::VibratePop();
}

}  // namespace Game::MainMenu::MenuSounds
