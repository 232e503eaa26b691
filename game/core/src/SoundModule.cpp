/*
 * Plays the game's sounds, lets a gated effect start at most once per short window, and keeps the
 * saved sound and music switches. A gated call asks Gate, which refuses when sound is off or the
 * effect's flag is already up, then plays a clip through one of the audio sources. A routine
 * started in ModuleInit lowers the flags again; without it a gated effect would sound once and
 * then stay silent. Music uses no flag: its switch only mutes the source. The switches are static
 * and cached, so they can be read and changed without a live module.
 */
#include "game/core/SoundModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"
#include "game/core/RoutineSlots.h"
#include "game/core/SaveModule.h"
#include "game/core/VibrationModule.h"

#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/World.h"
#include "platform/haptics/IHaptics.h"

#include <string>

namespace Game::Sound {

namespace {

// Both windows are in seconds and are counted in physics steps, so a window lasts at least one
// step. With a step of 0.02 the sound flags drop on every step and the vibration ones on every
// fifth.
constexpr float kSoundWindow = 0.02f;
constexpr float kVibrationWindow = 0.1f;
// Sums of float steps land a hair below the window (5 x 0.02f < 0.1f).
constexpr float kWindowTolerance = 1e-5f;

}  // namespace

using Core::Vibration::VibrationModule;

// Each switch has a pair: the value and whether it has been read yet. Until the first flag is
// true, the value next to it means nothing.
bool SoundModule::isStateSoundWasCached = false;
bool SoundModule::isOn = false;
bool SoundModule::isStateMusicWasCached = false;
bool SoundModule::isOnMusic = false;

// Reads the saved value once and answers from memory after that. A key that was never saved is
// first written as on, so a new player starts with sound and music enabled.
bool SoundModule::ReadSwitch(std::string_view key, bool& cached, bool& value)
{
    if (!cached) {
        if (!Core::Save::SaveModule::HasKey(key)) {
            WriteSwitch(key, cached, value, true);
        }
        value = Core::Save::SaveModule::GetInt(key) != 0;
        cached = true;
    }
    return value;
}

// Updates the cache and the save together, so a later ReadSwitch needs no reload. The flush comes
// after SaveInt so that it includes the new value.
void SoundModule::WriteSwitch(std::string_view key, bool& cached, bool& value, bool newValue)
{
    value = newValue;
    cached = true;
    Core::Save::SaveModule::SaveInt(key, newValue ? 1 : 0, true);
    Core::Save::SaveModule::ForceFlushChanges();
}

bool SoundModule::IsOn()
{
    return ReadSwitch(playerPrefsSoundKey, isStateSoundWasCached, isOn);
}

void SoundModule::SetIsOn(bool value)
{
    WriteSwitch(playerPrefsSoundKey, isStateSoundWasCached, isOn, value);
}

bool SoundModule::IsOnMusic()
{
    return ReadSwitch(playerPrefsMusicKey, isStateMusicWasCached, isOnMusic);
}

void SoundModule::SetIsOnMusic(bool value)
{
    WriteSwitch(playerPrefsMusicKey, isStateMusicWasCached, isOnMusic, value);
    // The write must come first, because the mute is worked out from the switch as it now stands.
    UpdateMusicMute();
}

// Muting leaves the source's play state alone, so switching music back on needs no new PlayMusic
// call. With no live module there is nothing to mute; ModuleInit calls this again when one starts.
void SoundModule::UpdateMusicMute()
{
    SoundModule* live = Instance();
    if (live == nullptr) {
        return;
    }
    if (eng::AudioSource* music = live->mergeMusic.Get()) {
        music->SetMute(!IsOnMusic());
    }
}

// Makes the next read of either switch go back to the save. The saved values stay as they are, and
// the music source's mute is not refreshed here.
void SoundModule::ResetSwitchCache()
{
    isStateSoundWasCached = false;
    isOn = false;
    isStateMusicWasCached = false;
    isOnMusic = false;
}

void SoundModule::ModuleInit()
{
    // Set before UpdateMusicMute, which reaches the module through Instance().
    s_instance = this;
    BaseModule::ModuleInit();
    UpdateMusicMute();
    // The two routines run on separate windows, each with its own slot handle on the module.
    Core::RoutineSlots::StartRoutine(*this, routineDropSound.handle, Co_DropSound());
    Core::RoutineSlots::StartRoutine(*this, routineDropVibro.handle, Co_DropVibro());
}

eng::Routine SoundModule::Co_DropSound()
{
    float accumulated = 0.0f;
    for (;;) {
        co_await eng::NextPhysicsStep();
        accumulated += eng::Time::fixedDeltaTime;
        // The tolerance lets a sum that rounding left slightly short still count as a full window,
        // instead of waiting one more step.
        if (accumulated >= kSoundWindow - kWindowTolerance) {
            DropAll();
            // Starts again from zero instead of carrying the excess over. With a step of 0.03 the
            // window therefore closes on every step, not sometimes twice in one.
            accumulated = 0.0f;
        }
    }
}

eng::Routine SoundModule::Co_DropVibro()
{
    float accumulated = 0.0f;
    for (;;) {
        co_await eng::NextPhysicsStep();
        accumulated += eng::Time::fixedDeltaTime;
        if (accumulated >= kVibrationWindow - kWindowTolerance) {
            // Same scheme as Co_DropSound, but the flags lowered here belong to VibrationModule.
            VibrationModule::DropAll();
            accumulated = 0.0f;
        }
    }
}

// The action is taken by value, so the coroutine owns it for the whole wait and the caller's copy
// may be gone by then.
eng::Routine SoundModule::DelayRoutine(std::function<void()> action, float delay)
{
    co_await eng::WaitSeconds(delay);
    if (action) {
        action();
    }
}

// The routine's handle is not kept, so callers have no way to cancel one delayed action through
// this method.
void SoundModule::PlayDelay(std::function<void()> action, float delay)
{
    StartRoutine(DelayRoutine(std::move(action), delay));
}

// Doesn't look at the music switch: with music off the source still plays, only muted, and can be
// heard as soon as the switch goes on.
void SoundModule::PlayMusic()
{
    if (eng::AudioSource* music = mergeMusic.Get()) {
        music->Play();
    }
}

void SoundModule::StopMusic()
{
    if (eng::AudioSource* music = mergeMusic.Get()) {
        music->Stop();
    }
}

// Opens a new window for every gated effect. A new effect's flag has to be added to this list, or
// after its first play Gate would refuse it for good.
void SoundModule::DropAll()
{
    for (bool* flag : {&isPlayExplosionSound,
                       &isPlayStarSound,
                       &isPlaySwitcherSound,
                       &isPlayBallActivationSound,
                       &isPlayBallFinishEnterSound,
                       &isPlayBallBallDestroySound,
                       &isPlayBallLavaDestroySound,
                       &isPlayJoinedArcSnap,
                       &isPlayPullPinSound,
                       &isPlayBallCollisionSound,
                       &isPlayBombCollsionSound,
                       &isPlayKeyLayerAddonSound,
                       &isPlayKeySound,
                       &isPlayBowlRotateSound,
                       &isPlayBowlOpenSound,
                       &isPlayCameroCloseUpSound,
                       &isPlayGrowFlowerSound,
                       &isPlayLevelComplete,
                       &isPlayWaterCollisionSound,
                       &isPlayWaterLavaCollisionSound,
                       &isPlaySpliterSound,
                       &isPlayCutterSound,
                       &isPlayTimeplapseIn,
                       &isPlayTimelapseOut,
                       &isPlayMillRotate,
                       &isPlayMergeSimple,
                       &isPlayBuy,
                       &isPlayClick,
                       &isPlayMergeBig,
                       &isPlayIdleIncome,
                       &isPlayBoxOpen,
                       &isPlayBoxShake,
                       &isPlayGiftRoomOpen,
                       &isPlayGiftOpen,
                       &isPlayGiftLocked,
                       &isPlayGemCount,
                       &isPlayChestBallPopup,
                       &isPlayTake,
                       &isPlayRelease,
                       &isPlayScrap,
                       &isPlayNeg,
                       &isPlayPotOnShelf,
                       &isPlayFlowerFly,
                       &isPlayQueueIn,
                       &isPlayQueueInNoSpace,
                       &isPlayNewFlowerFromLevel}) {
        *flag = false;
    }
}

// Checks and claims the window in one call: true means the caller may play and the flag is now up.
// Two calls for the same effect in one window give true, then false. With sound off the flag is
// left alone, so a refused call doesn't use up the window.
bool SoundModule::Gate(bool& flag) const
{
    if (!IsOn() || flag) {
        return false;
    }
    flag = true;
    return true;
}

// Returns a pointer into the list, valid only while the list is unchanged, or null for an empty
// list.
const SoundModule::Clip* SoundModule::PickRandom(const Clips& clips)
{
    if (clips.empty()) {
        eng::LogWarning("sound", "A random clip was asked of an empty clip list; nothing plays");
        return nullptr;
    }
    // The size is passed as the upper bound, which relies on the integer Range leaving that bound
    // out: three clips give indexes 0 to 2.
    return &clips[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(clips.size())))];
}

// A missing source or clip is passed over silently, so a sound whose file failed to load doesn't
// stop the game.
void SoundModule::OneShot(const Source& source, const Clip& clip, float volumeScale)
{
    eng::AudioSource* s = source.Get();
    if (s != nullptr && clip != nullptr) {
        s->PlayOneShot(clip, volumeScale);
    }
}

void SoundModule::OneShotRandom(const Source& source, const Clips& clips, float volumeScale)
{
    if (const Clip* clip = PickRandom(clips)) {
        OneShot(source, *clip, volumeScale);
    }
}

// Plays the clip the source itself holds, from the start. Sources used this way get their clip
// from the builder, unlike those fed through OneShot.
void SoundModule::Restart(const Source& source)
{
    if (eng::AudioSource* s = source.Get()) {
        s->Play();
    }
}

// The new pitch stays on the source until something sets it again, so it has to be set before the
// clip is played. The number is drawn even when the source is missing.
void SoundModule::SetRandomPitch(const Source& source, float from, float to)
{
    const float pitch = eng::Random::Range(from, to);
    if (eng::AudioSource* s = source.Get()) {
        s->SetPitch(pitch);
    }
}

void SoundModule::PlayExplosionSound()
{
    if (!Gate(isPlayExplosionSound)) {
        return;
    }
    const Clip* clip = PickRandom(bombClips);
    eng::AudioSource* s = bombSource.Get();
    if (clip != nullptr && s != nullptr) {
        // The picked clip replaces the source's own clip and Play starts it, so a new explosion
        // restarts this source instead of layering over the last one. The volume is the source's
        // base volume, with no extra scale.
        s->SetClip(*clip);
        s->Play();
    }
}

// The number is a zero-based index into starsClips: with three clips loaded, 0 to 2 play and 3 is
// logged as an error. The window is claimed before the range check, so a bad number uses it up
// too.
void SoundModule::PlayStarSound(int starcount)
{
    if (!Gate(isPlayStarSound)) {
        return;
    }
    if (starcount < 0 || static_cast<std::size_t>(starcount) >= starsClips.size()) {
        Core::Logger::ChannelLogger::Log(Core::Logger::LoggerChannels::CHANNEL_ERROR,
                                         "No star sound for star " + std::to_string(starcount));
        return;
    }
    OneShot(starsSource, starsClips[static_cast<std::size_t>(starcount)], 1.0f);
}

// Has no window flag: every call with sound on restarts the source, so quick repeats cut each
// other off instead of piling up.
void SoundModule::PlayWinCoins()
{
    if (IsOn()) {
        Restart(winCoinsSource);
    }
}

// The caller sets the pitch, which lets repeated steps rise in tone. There is no window flag, so
// every call plays, always with the first activation clip so that only the pitch changes.
void SoundModule::PlayPlantProgress(float pitch)
{
    if (!IsOn()) {
        return;
    }
    if (eng::AudioSource* s = plantProgressSource.Get()) {
        s->SetPitch(pitch);
    }
    if (!ballActivationClip.empty()) {
        OneShot(plantProgressSource, ballActivationClip.front(), 1.0f);
    }
}

void SoundModule::PlayCatAppear()
{
    if (IsOn()) {
        Restart(catAppearSource);
    }
}

void SoundModule::PlaySwitcherSound()
{
    if (Gate(isPlaySwitcherSound)) {
        OneShotRandom(multiSource, switcher, 0.25f);
    }
}

// Random pitch comes on top of the random clip, so a run of activations doesn't sound like one
// repeated sample.
void SoundModule::PlayBallActivationSound()
{
    if (Gate(isPlayBallActivationSound)) {
        SetRandomPitch(ballActivationSound, 0.9f, 1.5f);
        OneShotRandom(ballActivationSound, ballActivationClip, 1.0f);
    }
}

void SoundModule::PlayBallFinishEnterSound()
{
    if (Gate(isPlayBallFinishEnterSound)) {
        SetRandomPitch(ballsFinishSource, 0.9f, 1.8f);
        OneShotRandom(ballsFinishSource, ballsFinishClips, 0.35f);
    }
}

void SoundModule::PlayBallBallDestroySound()
{
    if (Gate(isPlayBallBallDestroySound)) {
        SetRandomPitch(ballDestroySound, 0.5f, 1.5f);
        OneShot(ballDestroySound, ballDestroyClip, 1.0f);
    }
}

void SoundModule::PlayBallLavaDestroySound()
{
    if (Gate(isPlayBallLavaDestroySound)) {
        // Shares its source with PlayBallBallDestroySound, so each of the two sets its own pitch
        // range before playing.
        SetRandomPitch(ballDestroySound, 0.8f, 1.2f);
        OneShot(ballDestroySound, ballDestroyLava, 0.5f);
    }
}

void SoundModule::PlayJoinedArcSnap()
{
    if (Gate(isPlayJoinedArcSnap)) {
        OneShot(multiSource, joinedSnap, 0.25f);
    }
}

void SoundModule::PlayPullPinSound()
{
    if (Gate(isPlayPullPinSound)) {
        SetRandomPitch(pullPinSound, 1.0f, 1.3f);
        Restart(pullPinSound);
    }
}

// The speed picks one of three sets, each with its own source. The limits are exclusive: 20 plays
// a big hit, 15 and 10 a medium one, 8 and 6 a small one, and 5 or less nothing. The window is
// claimed before the speed is looked at, so a silent touch counts as well.
void SoundModule::PlayBallCollisionSound(float velocityMagnitude)
{
    if (!Gate(isPlayBallCollisionSound)) {
        return;
    }
    if (velocityMagnitude > 15.0f) {
        SetRandomPitch(ballCollisionBig, 0.5f, 1.5f);
        OneShotRandom(ballCollisionBig, ballCollideBig, 1.0f);
    } else if (velocityMagnitude > 8.0f) {
        SetRandomPitch(ballCollisionMed, 0.5f, 1.1f);
        OneShotRandom(ballCollisionMed, ballCollideMed, 1.0f);
    } else if (velocityMagnitude > 5.0f) {
        SetRandomPitch(ballCollisionSmall, 0.5f, 1.1f);
        OneShotRandom(ballCollisionSmall, ballCollideSmall, 1.0f);
    }
}

void SoundModule::PlayBombCollsionSound(float velocityMagnitude)
{
    // The order matters: Gate runs first and claims the window whatever the speed, and only speeds
    // above 1 are heard.
    if (Gate(isPlayBombCollsionSound) && velocityMagnitude > 1.0f) {
        SetRandomPitch(bombCollsionsSource, 0.5f, 1.5f);
        OneShotRandom(bombCollsionsSource, bombCollisionClips, 1.0f);
    }
}

void SoundModule::PlayKeyLayerAddonSound(float velocityMagnitude)
{
    if (Gate(isPlayKeyLayerAddonSound) && velocityMagnitude > 4.0f) {
        SetRandomPitch(ballCollisionBig, 0.5f, 1.5f);
        // Borrows the big collision source at a very low scale: with that source's base volume of
        // 0.7, the result is about 0.7 x 0.03 = 0.021.
        OneShot(ballCollisionBig, pinAddon, 0.03f);
    }
}

void SoundModule::PlayKeySound(float volume)
{
    if (Gate(isPlayKeySound)) {
        OneShot(multiSource, PlayKeyCollectSound, volume);
    }
}

void SoundModule::PlayBowlRotateSound(float volume)
{
    if (Gate(isPlayBowlRotateSound)) {
        OneShot(multiSource, bowlRotate, volume);
    }
}

void SoundModule::PlayBowlOpenSound(float volume)
{
    if (Gate(isPlayBowlOpenSound)) {
        OneShot(multiSource, bowlOpen, volume);
    }
}

void SoundModule::PlayCameroCloseUpSound(float volume)
{
    if (Gate(isPlayCameroCloseUpSound)) {
        OneShot(multiSource, cameraCloseUp, volume);
    }
}

void SoundModule::PlayGrowFlowerSound(float volume)
{
    // Only the first clip of the list is ever used, and the empty test guards front(), which is
    // undefined on an empty vector.
    if (Gate(isPlayGrowFlowerSound) && !growFlowerClips.empty()) {
        OneShot(multiSource, growFlowerClips.front(), volume);
    }
}

void SoundModule::PlayLevelComplete(float volume)
{
    if (Gate(isPlayLevelComplete)) {
        OneShot(starsSource, levelComplete, volume);
    }
}

void SoundModule::PlayWaterCollisionSound(float velocityMagnitude)
{
    // Speeds of 7 and below stay silent, so slow drops don't fill the level with noise.
    if (Gate(isPlayWaterCollisionSound) && velocityMagnitude > 7.0f) {
        SetRandomPitch(waterSource, 1.0f, 1.2f);
        OneShotRandom(waterSource, waterClips, 0.2f);
    }
}

void SoundModule::PlayWaterLavaCollisionSound()
{
    if (Gate(isPlayWaterLavaCollisionSound)) {
        SetRandomPitch(multiSource, 0.5f, 1.5f);
        OneShotRandom(multiSource, waterLavaClips, 0.25f);
    }
}

void SoundModule::PlaySpliterSound()
{
    if (Gate(isPlaySpliterSound)) {
        // The clip sits on the source itself, so the pitch is set first and then the source is
        // restarted.
        SetRandomPitch(spliter, 0.8f, 1.8f);
        Restart(spliter);
    }
}

void SoundModule::PlayCutterSound()
{
    if (Gate(isPlayCutterSound)) {
        Restart(cutter);
    }
}

void SoundModule::PlayTimeplapseIn()
{
    if (Gate(isPlayTimeplapseIn)) {
        OneShot(multiSource, timelapseIn, 0.7f);
    }
}

void SoundModule::PlayTimelapseOut()
{
    if (Gate(isPlayTimelapseOut)) {
        OneShot(multiSource, timelapseOut, 0.7f);
    }
}

void SoundModule::PlayMillRotate()
{
    if (Gate(isPlayMillRotate)) {
        SetRandomPitch(millRotate, 1.0f, 1.1f);
        Restart(millRotate);
    }
}

void SoundModule::PlayMergeSimple()
{
    if (Gate(isPlayMergeSimple)) {
        OneShot(mergeUiSource, mergeSimple, 0.25f);
        // The vibration follows the sound by a tenth of a second. It is inside the gate, so a
        // merge refused there, because sound is off or one has just played, schedules none.
        PlayDelay([] { VibrationModule::VibratePeek(); }, 0.1f);
    }
}

void SoundModule::PlayBuy()
{
    if (Gate(isPlayBuy)) {
        OneShot(mergeUiSource, Buy, 0.4f);
    }
}

void SoundModule::PlayClick()
{
    if (Gate(isPlayClick)) {
        OneShot(mergeUiSource, click, 0.45f);
    }
}

void SoundModule::PlayMergeBig()
{
    if (Gate(isPlayMergeBig)) {
        OneShot(mergeUiSource, mergeBig, 0.5f);
        PlayDelay(
            [] {
                // The switch is read when the delay ends, not when the merge happens, so turning
                // vibration off during those 1.7 seconds still stops it. The lambda captures
                // nothing and so depends on no object's lifetime.
                if (VibrationModule::IsOn()) {
                    VibrationModule::Haptics().Success();
                }
            },
            1.7f);
    }
}

void SoundModule::PlayIdleIncome()
{
    if (Gate(isPlayIdleIncome)) {
        OneShotRandom(mergeUiSource, idleIncome, 0.25f);
    }
}

void SoundModule::PlayBoxOpen()
{
    if (Gate(isPlayBoxOpen)) {
        OneShot(mergeUiSource, boxOpen, 0.55f);
    }
}

void SoundModule::PlayBoxShake()
{
    if (Gate(isPlayBoxShake)) {
        OneShot(mergeUiSource, boxShake, 0.25f);
    }
}

// The gift room sounds go through their own source, so their level can be balanced apart from the
// merge screen's.
void SoundModule::PlayGiftRoomOpen()
{
    if (Gate(isPlayGiftRoomOpen)) {
        OneShot(giftRoomSource, GiftRoomOpen, 0.4f);
    }
}

void SoundModule::PlayGiftOpen()
{
    if (Gate(isPlayGiftOpen)) {
        OneShot(giftRoomSource, GiftOpen, 0.4f);
    }
}

void SoundModule::PlayGiftLocked()
{
    if (Gate(isPlayGiftLocked)) {
        OneShot(giftRoomSource, GiftLocked, 0.5f);
    }
}

void SoundModule::PlayGemCount()
{
    if (Gate(isPlayGemCount)) {
        OneShot(giftRoomSource, GemCount, 0.5f);
    }
}

void SoundModule::PlayChestBallPopup()
{
    if (Gate(isPlayChestBallPopup)) {
        OneShot(giftRoomSource, ballUnlockedPopup, 0.5f);
    }
}

void SoundModule::PlayTake()
{
    if (Gate(isPlayTake)) {
        OneShot(mergeUiSource, Take, 0.18f);
    }
}

void SoundModule::PlayRelease()
{
    if (Gate(isPlayRelease)) {
        OneShot(mergeUiSource, Release, 0.18f);
    }
}

void SoundModule::PlayScrap()
{
    if (Gate(isPlayScrap)) {
        OneShot(mergeUiSource, Scrap, 0.2f);
    }
}

void SoundModule::PlayNeg()
{
    if (Gate(isPlayNeg)) {
        OneShot(mergeUiSource, negative, 0.1f);
    }
}

void SoundModule::PlayPotOnShelf()
{
    if (Gate(isPlayPotOnShelf)) {
        OneShot(mergeUiSource, potToShelf, 0.3f);
    }
}

void SoundModule::PlayFlowerFly()
{
    if (Gate(isPlayFlowerFly)) {
        OneShot(mergeUiSource, flowerFly, 0.3f);
    }
}

void SoundModule::PlayQueueIn()
{
    if (Gate(isPlayQueueIn)) {
        OneShot(mergeUiSource, queueIn, 0.3f);
    }
}

void SoundModule::PlayQueueInNoSpace()
{
    if (Gate(isPlayQueueInNoSpace)) {
        OneShot(mergeUiSource, queueInNoSpace, 0.3f);
    }
}

void SoundModule::PlayNewFlowerFromLevel()
{
    if (Gate(isPlayNewFlowerFromLevel)) {
        OneShot(mergeUiSource, newFlowerFromLevel, 0.15f);
    }
}

// Passes every source reference held by the module through the map, after the base class has done
// its own. A new source field must be added here as well as to the builder's table, or its
// reference is never remapped.
void SoundModule::RemapReferences(const eng::ReferenceMap& map)
{
    BaseModule::RemapReferences(map);
    for (Source* source : {&ballActivationSound,
                           &ballCollisionSmall,
                           &ballCollisionMed,
                           &ballCollisionBig,
                           &pullPinSound,
                           &ballDestroySound,
                           &plantProgressSource,
                           &catAppearSource,
                           &bombSource,
                           &bombCollsionsSource,
                           &waterSource,
                           &spliter,
                           &cutter,
                           &millRotate,
                           &ballsFinishSource,
                           &winCoinsSource,
                           &starsSource,
                           &multiSource,
                           &mergeUiSource,
                           &mergeMusic,
                           &giftRoomSource}) {
        map.Remap(*source);
    }
}

}  // namespace Game::Sound
