#pragma once

#include "game/core/BaseModule.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class AudioClip;
class AudioSource;
class ReferenceMap;
}  // namespace eng

namespace Game::Sound {

// Every sound effect of the game and the greenhouse music, one named play
// operation per game event. A scene component module of the gameplay and
// greenhouse scenes; its sources and clips are scene data (SoundModuleBuilder
// sets them up). Every play operation needs the sound switch on; most also
// sound at most once per window: their flag is set on the first call and
// cleared every 0.02 s of physics time (every fixed tick at normal speed).
// The module also clears the vibration flags every 0.1 s of physics time.
// A missing source or clip plays nothing. Main thread only.
class SoundModule : public BaseControllers::BaseModule {
public:
    ENG_COMPONENT(SoundModule)

    using Clip = std::shared_ptr<const eng::AudioClip>;
    using Clips = std::vector<Clip>;
    using Source = eng::Handle<eng::AudioSource>;

    static constexpr std::string_view playerPrefsSoundKey = "SoundIsOn";
    static constexpr std::string_view playerPrefsMusicKey = "MusicIsOn";

    SoundModule() : BaseModule("Game.Sound.SoundModule") {}

    // The live module: set by ModuleInit, null once that module is destroyed.
    static SoundModule* Instance() { return s_instance.Get(); }

    // The switches, usable without a live module. Read from the store once
    // per process (a missing key counts as on and is stored as 1), then
    // from the cache; the setters store 1 or 0 and flush at once.
    static bool IsOn();
    static void SetIsOn(bool value);
    static bool IsOnMusic();
    // Also applies the music mute.
    static void SetIsOnMusic(bool value);
    // Mutes the live module's music exactly when the music switch is off;
    // nothing without a live module.
    static void UpdateMusicMute();
    // Forgets the cached switches (tests, or a store that was reopened).
    static void ResetSwitchCache();

    // Sets the instance, logs, applies the music mute and starts the two
    // window routines.
    void ModuleInit() override;

    // Starts the music whatever the switches say (a muted source plays silently).
    void PlayMusic();
    void StopMusic();
    // Calls action after delay seconds of game time; null does nothing then.
    void PlayDelay(std::function<void()> action, float delay);

    // Clears every once-per-window flag.
    void DropAll();

    void PlayExplosionSound();
    // starcount indexes starsClips; out of range plays nothing (logged).
    void PlayStarSound(int starcount);
    void PlayWinCoins();
    void PlayPlantProgress(float pitch);
    void PlayCatAppear();
    void PlaySwitcherSound();
    void PlayBallActivationSound();
    void PlayBallFinishEnterSound();
    void PlayBallBallDestroySound();
    void PlayBallLavaDestroySound();
    void PlayJoinedArcSnap();
    void PlayPullPinSound();
    // Speed above 15 big, above 8 medium, above 5 small; the window is taken
    // even by a hit too soft to sound.
    void PlayBallCollisionSound(float velocityMagnitude);
    // Sounds above speed 1; the window is taken also below it.
    void PlayBombCollsionSound(float velocityMagnitude);
    // Sounds above speed 4; the window is taken also below it.
    void PlayKeyLayerAddonSound(float velocityMagnitude);
    void PlayKeySound(float volume);
    void PlayBowlRotateSound(float volume);
    void PlayBowlOpenSound(float volume);
    void PlayCameroCloseUpSound(float volume);
    void PlayGrowFlowerSound(float volume);
    void PlayLevelComplete(float volume);
    // Sounds above speed 7; the window is taken also below it.
    void PlayWaterCollisionSound(float velocityMagnitude);
    void PlayWaterLavaCollisionSound();
    void PlaySpliterSound();
    void PlayCutterSound();
    void PlayTimeplapseIn();
    void PlayTimelapseOut();
    void PlayMillRotate();
    // Then, 0.1 s of game time later, a light haptic.
    void PlayMergeSimple();
    void PlayBuy();
    void PlayClick();
    // Then, 1.7 s of game time later and while vibration is on, the success haptic.
    void PlayMergeBig();
    void PlayIdleIncome();
    void PlayBoxOpen();
    void PlayBoxShake();
    void PlayGiftRoomOpen();
    void PlayGiftOpen();
    void PlayGiftLocked();
    void PlayGemCount();
    void PlayChestBallPopup();
    void PlayTake();
    void PlayRelease();
    void PlayScrap();
    // Takes the window even when no negative clip is assigned.
    void PlayNeg();
    void PlayPotOnShelf();
    void PlayFlowerFly();
    void PlayQueueIn();
    void PlayQueueInNoSpace();
    void PlayNewFlowerFromLevel();

    void RemapReferences(const eng::ReferenceMap& map) override;

    // Scene data: the sources (children of the module's object) and clips.
    Source ballActivationSound, ballCollisionSmall, ballCollisionMed, ballCollisionBig, pullPinSound,
        ballDestroySound, plantProgressSource, catAppearSource;
    Clip ballDestroyClip, ballDestroyLava;
    Clips ballActivationClip, ballCollideBig, ballCollideMed, ballCollideSmall;
    Source bombSource, bombCollsionsSource;
    Clips bombClips, bombCollisionClips;
    Source waterSource;
    Clips waterClips, waterLavaClips;
    Source spliter, cutter, millRotate;
    Source ballsFinishSource;
    Clips ballsFinishClips;
    Source winCoinsSource, starsSource;
    Clips starsClips;
    Clip levelComplete, timelapseIn, timelapseOut;
    Clips switcher;
    Clip joinedSnap, pinAddon, PlayKeyCollectSound, bowlRotate, bowlOpen, cameraCloseUp;
    Clips growFlowerClips;
    // Shared by many level sounds, by the greenhouse and interface sounds,
    // and the music.
    Source multiSource, mergeUiSource, mergeMusic;
    Clip mergeSimple, mergeBig;
    Clips idleIncome;
    Clip Buy, click, boxOpen, boxShake, Take, Release, Scrap, negative, potToShelf, flowerFly,
        newFlowerFromLevel, queueIn, queueInNoSpace;
    Source giftRoomSource;
    Clip GiftRoomOpen, GiftOpen, GiftLocked, GemCount, ballUnlockedPopup;

    // The once-per-window flags; each guards the operation named after "is".
    bool isPlayExplosionSound = false, isPlayStarSound = false, isPlaySwitcherSound = false,
         isPlayBallActivationSound = false, isPlayBallFinishEnterSound = false,
         isPlayBallBallDestroySound = false, isPlayBallLavaDestroySound = false, isPlayJoinedArcSnap = false,
         isPlayPullPinSound = false, isPlayBallCollisionSound = false, isPlayBombCollsionSound = false,
         isPlayKeyLayerAddonSound = false, isPlayKeySound = false, isPlayBowlRotateSound = false,
         isPlayBowlOpenSound = false, isPlayCameroCloseUpSound = false, isPlayGrowFlowerSound = false,
         isPlayLevelComplete = false, isPlayWaterCollisionSound = false,
         isPlayWaterLavaCollisionSound = false, isPlaySpliterSound = false, isPlayCutterSound = false,
         isPlayTimeplapseIn = false, isPlayTimelapseOut = false, isPlayMillRotate = false,
         isPlayMergeSimple = false, isPlayBuy = false, isPlayClick = false, isPlayMergeBig = false,
         isPlayIdleIncome = false, isPlayBoxOpen = false, isPlayBoxShake = false, isPlayGiftRoomOpen = false,
         isPlayGiftOpen = false, isPlayGiftLocked = false, isPlayGemCount = false,
         isPlayChestBallPopup = false, isPlayTake = false, isPlayRelease = false, isPlayScrap = false,
         isPlayNeg = false, isPlayPotOnShelf = false, isPlayFlowerFly = false, isPlayQueueIn = false,
         isPlayQueueInNoSpace = false, isPlayNewFlowerFromLevel = false;

    static bool isStateSoundWasCached;
    static bool isOn;
    static bool isStateMusicWasCached;
    static bool isOnMusic;

private:
    // Switch on, then the flag: true when the operation may sound now.
    bool Gate(bool& flag) const;
    static bool ReadSwitch(std::string_view key, bool& cached, bool& value);
    static void WriteSwitch(std::string_view key, bool& cached, bool& value, bool newValue);

    void OneShot(const Source& source, const Clip& clip, float volumeScale);
    void OneShotRandom(const Source& source, const Clips& clips, float volumeScale);
    void Restart(const Source& source);
    void SetRandomPitch(const Source& source, float from, float to);
    static const Clip* PickRandom(const Clips& clips);

    eng::Routine Co_DropSound();
    eng::Routine Co_DropVibro();
    eng::Routine DelayRoutine(std::function<void()> action, float delay);

    // A routine slot whose copy is empty, so a copied module shares no routine.
    struct Slot {
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) = delete;
        eng::RoutineHandle handle;
    };

    static inline eng::Handle<SoundModule> s_instance;
    Slot routineDropSound;
    Slot routineDropVibro;
};

}  // namespace Game::Sound
