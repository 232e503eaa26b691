/*
 * Builds a sound module on a host object: one child object with an audio source for each row of a
 * table, then the clips, placed by a second table that ties catalogue keys to module fields. Clips
 * from the process's main catalogue are decoded once and cached, so later modules are filled at
 * once, while the first load finishes in a callback. Sources have to exist before the clips
 * arrive, because some clips are set directly on a source. The done callback reports whether every
 * listed sound was found.
 */
#include "game/core/SoundModuleBuilder.h"

#include "game/core/SoundModule.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Game::Sound {

namespace {

using Source = SoundModule::Source;
using Clip = SoundModule::Clip;
using Clips = SoundModule::Clips;

// One row of the source table. The member pointer says which module field receives the new source,
// and the name goes to the child object that carries it.
struct SourceSpec {
    Source SoundModule::*field;
    const char* name;
    float volume;
    bool loop;
};

// The game's mix: base volumes of the sources (the play operations scale them).
constexpr std::array kSources{
    SourceSpec{&SoundModule::ballActivationSound, "BallActivationSound", 0.8f, false},
    SourceSpec{&SoundModule::ballCollisionSmall, "BallCollisionSmall", 0.5f, false},
    SourceSpec{&SoundModule::ballCollisionMed, "BallCollisionMed", 0.6f, false},
    SourceSpec{&SoundModule::ballCollisionBig, "BallCollisionBig", 0.7f, false},
    SourceSpec{&SoundModule::pullPinSound, "PullPinSound", 0.8f, false},
    SourceSpec{&SoundModule::ballDestroySound, "BallDestroySound", 0.7f, false},
    SourceSpec{&SoundModule::plantProgressSource, "PlantProgressSource", 0.8f, false},
    SourceSpec{&SoundModule::catAppearSource, "CatAppearSource", 0.8f, false},
    SourceSpec{&SoundModule::bombSource, "BombSource", 0.9f, false},
    SourceSpec{&SoundModule::bombCollsionsSource, "BombCollsionsSource", 0.6f, false},
    SourceSpec{&SoundModule::waterSource, "WaterSource", 0.7f, false},
    SourceSpec{&SoundModule::spliter, "Spliter", 0.6f, false},
    SourceSpec{&SoundModule::cutter, "Cutter", 0.7f, false},
    SourceSpec{&SoundModule::millRotate, "MillRotate", 0.5f, false},
    SourceSpec{&SoundModule::ballsFinishSource, "BallsFinishSource", 0.8f, false},
    SourceSpec{&SoundModule::winCoinsSource, "WinCoinsSource", 0.8f, false},
    SourceSpec{&SoundModule::starsSource, "StarsSource", 0.9f, false},
    SourceSpec{&SoundModule::multiSource, "MultiSource", 1.0f, false},
    SourceSpec{&SoundModule::mergeUiSource, "MergeUiSource", 1.0f, false},
    SourceSpec{&SoundModule::mergeMusic, "MergeMusic", 0.45f, true},
    SourceSpec{&SoundModule::giftRoomSource, "GiftRoomSource", 1.0f, false},
};

// Where each catalogue sound goes: a single clip field, one element of a clip
// list, or the own clip of a source that plays by restarting.
struct ClipSpec {
    // The key is matched against the catalogue's result keys and again against the cache, so it
    // must be spelled exactly as in the catalogue.
    const char* key;
    // Exactly one of these three pointers is set. Fill tests clip, then list, and takes source for
    // granted when both are null, so a row with none would break it.
    Clip SoundModule::*clip;
    Clips SoundModule::*list;
    Source SoundModule::*source;
};

// These helpers keep that rule: each sets its one target and nulls the other two.
ClipSpec One(const char* key, Clip SoundModule::*clip)
{
    return {key, clip, nullptr, nullptr};
}
ClipSpec Many(const char* key, Clips SoundModule::*list)
{
    return {key, nullptr, list, nullptr};
}
ClipSpec Own(const char* key, Source SoundModule::*source)
{
    return {key, nullptr, nullptr, source};
}

// Built on the first call and shared afterwards. Row order matters for lists, because Fill appends
// in this order: the three star rows become indexes 0, 1 and 2, which PlayStarSound uses directly.
const std::vector<ClipSpec>& ClipSpecs()
{
    static const std::vector<ClipSpec> specs{
        Many("sfx_ball_activate_1", &SoundModule::ballActivationClip),
        Many("sfx_ball_activate_2", &SoundModule::ballActivationClip),
        Many("sfx_ball_activate_3", &SoundModule::ballActivationClip),
        One("sfx_ball_destroy", &SoundModule::ballDestroyClip),
        One("sfx_ball_lava", &SoundModule::ballDestroyLava),
        One("sfx_ball_unlocked", &SoundModule::ballUnlockedPopup),
        Many("sfx_bomb_explode", &SoundModule::bombClips),
        Many("sfx_bomb_hit", &SoundModule::bombCollisionClips),
        One("sfx_bowl_open", &SoundModule::bowlOpen),
        One("sfx_bowl_rotate", &SoundModule::bowlRotate),
        One("sfx_box_open", &SoundModule::boxOpen),
        One("sfx_box_shake", &SoundModule::boxShake),
        One("sfx_buy", &SoundModule::Buy),
        One("sfx_camera_close", &SoundModule::cameraCloseUp),
        Own("sfx_cat_appear", &SoundModule::catAppearSource),
        One("sfx_click", &SoundModule::click),
        Many("sfx_collide_big_1", &SoundModule::ballCollideBig),
        Many("sfx_collide_big_2", &SoundModule::ballCollideBig),
        Many("sfx_collide_med_1", &SoundModule::ballCollideMed),
        Many("sfx_collide_med_2", &SoundModule::ballCollideMed),
        Many("sfx_collide_small_1", &SoundModule::ballCollideSmall),
        Many("sfx_collide_small_2", &SoundModule::ballCollideSmall),
        Own("sfx_cutter", &SoundModule::cutter),
        Many("sfx_finish_enter_1", &SoundModule::ballsFinishClips),
        Many("sfx_finish_enter_2", &SoundModule::ballsFinishClips),
        One("sfx_flower_fly", &SoundModule::flowerFly),
        One("sfx_gem_count", &SoundModule::GemCount),
        One("sfx_gift_locked", &SoundModule::GiftLocked),
        One("sfx_gift_open", &SoundModule::GiftOpen),
        One("sfx_gift_room_open", &SoundModule::GiftRoomOpen),
        Many("sfx_grow_flower", &SoundModule::growFlowerClips),
        Many("sfx_income_1", &SoundModule::idleIncome),
        Many("sfx_income_2", &SoundModule::idleIncome),
        One("sfx_joint_snap", &SoundModule::joinedSnap),
        One("sfx_key_collect", &SoundModule::PlayKeyCollectSound),
        One("sfx_level_complete", &SoundModule::levelComplete),
        One("sfx_merge_big", &SoundModule::mergeBig),
        One("sfx_merge_simple", &SoundModule::mergeSimple),
        Own("sfx_mill", &SoundModule::millRotate),
        Own("sfx_music_loop", &SoundModule::mergeMusic),
        One("sfx_negative", &SoundModule::negative),
        One("sfx_new_flower", &SoundModule::newFlowerFromLevel),
        One("sfx_pin_addon", &SoundModule::pinAddon),
        Own("sfx_pin_pull", &SoundModule::pullPinSound),
        One("sfx_pot_shelf", &SoundModule::potToShelf),
        One("sfx_queue_full", &SoundModule::queueInNoSpace),
        One("sfx_queue_in", &SoundModule::queueIn),
        One("sfx_release", &SoundModule::Release),
        One("sfx_scrap", &SoundModule::Scrap),
        Own("sfx_splitter", &SoundModule::spliter),
        Many("sfx_star_1", &SoundModule::starsClips),
        Many("sfx_star_2", &SoundModule::starsClips),
        Many("sfx_star_3", &SoundModule::starsClips),
        Many("sfx_switcher", &SoundModule::switcher),
        One("sfx_take", &SoundModule::Take),
        One("sfx_timelapse_in", &SoundModule::timelapseIn),
        One("sfx_timelapse_out", &SoundModule::timelapseOut),
        Many("sfx_water_1", &SoundModule::waterClips),
        Many("sfx_water_2", &SoundModule::waterClips),
        Many("sfx_water_lava", &SoundModule::waterLavaClips),
        Own("sfx_win_coins", &SoundModule::winCoinsSource),
    };
    return specs;
}

}  // namespace

// The returned module has its sources but perhaps no clips yet; until they arrive, its play calls
// find empty fields. With a filled cache, done runs before this returns, so the callback must not
// count on having the returned reference.
SoundModule& SoundModuleBuilder::Build(eng::SceneObject& host, eng::AssetCatalogue& catalogue,
                                       std::function<void(bool ok)> done)
{
    SoundModule& module = host.AddComponent<SoundModule>();
    for (const SourceSpec& spec : kSources) {
        // A separate child for each source gives every one its own volume, loop and pitch.
        eng::SceneObject& child = eng::World::Main().CreateObject(spec.name, &host.transform());
        eng::AudioSource& source = child.AddComponent<eng::AudioSource>();
        source.SetVolume(spec.volume);
        source.SetLoop(spec.loop);
        module.*spec.field = &source;
    }
    // Comes after the loop because Fill sets some clips on the sources made there, and skips those
    // whose source is null.
    LoadClips(module, catalogue, std::move(done));
    return module;
}

namespace {

// The decoded clips of the process's catalogue, by key: the gameplay scene is
// built again for every level, and its sound module takes them from here
// instead of reading and decoding every file again. A clip that could not be
// read is kept as null, so the next module reports it the same way. Other
// catalogues (tests) are read every time.
struct ClipCache {
    // True only when the clips came from the process's main catalogue. It is kept apart from the
    // list because a filled cache may still hold null clips.
    bool filled = false;
    std::vector<std::pair<std::string, Clip>> clips;
};

ClipCache& Cache()
{
    static ClipCache cache;
    return cache;
}

// Null means the key is not in the cache; a pointer to a null clip means it was looked for but
// couldn't be read. Fill treats both as missing. The pointer is valid only until the cache
// changes.
const Clip* Cached(std::string_view key)
{
    for (const auto& [name, clip] : Cache().clips) {
        if (name == key) {
            return &clip;
        }
    }
    return nullptr;
}

// Puts the cached clips into the module's fields; false when one is missing.
bool Fill(SoundModule& module)
{
    bool ok = true;
    for (const ClipSpec& spec : ClipSpecs()) {
        const Clip* found = Cached(spec.key);
        if (found == nullptr || *found == nullptr) {
            eng::LogError("sound", eng::Str("Sound \"", spec.key, "\" is missing or unreadable"));
            ok = false;
            // One bad sound doesn't stop the rest; the others are still placed and only the result
            // turns false.
            continue;
        }
        if (spec.clip != nullptr) {
            module.*spec.clip = *found;
        } else if (spec.list != nullptr) {
            (module.*spec.list).push_back(*found);
        } else if (eng::AudioSource* own = (module.*spec.source).Get()) {
            own->SetClip(*found);
        }
    }
    return ok;
}

}  // namespace

void SoundModuleBuilder::LoadClips(SoundModule& module, eng::AssetCatalogue& catalogue,
                                   std::function<void(bool ok)> done)
{
    // Compared by address: only the process's own catalogue may use and fill the cache.
    const bool shared = &catalogue == &eng::AssetCatalogue::Main();
    if (shared && Cache().filled) {
        const bool ok = Fill(module);
        if (done) {
            done(ok);
        }
        return;
    }
    // A handle, because the module can be destroyed, for instance with its scene, before the load
    // ends. The catalogue is held by plain pointer and must still exist when the callback runs.
    eng::Handle<SoundModule> target(&module);
    eng::AssetCatalogue* source = &catalogue;
    catalogue.LoadByLabelAsync(kSoundLabel, [target, source, shared, done = std::move(done)](
                                                const std::vector<eng::AssetLoadResult>& results) {
        ClipCache& cache = Cache();
        // Two modules may both start a load before either ends. The second callback then finds the
        // cache filled and skips the decoding. A load from another catalogue always decodes
        // afresh.
        if (!shared || !cache.filled) {
            // A load from another catalogue replaces the contents and leaves this false, so the
            // next module on the main catalogue loads its own clips again.
            cache.filled = shared;
            cache.clips.clear();
            for (const ClipSpec& spec : ClipSpecs()) {
                Clip clip;
                for (const eng::AssetLoadResult& result : results) {
                    if (result.key == spec.key && result.Ok()) {
                        clip = eng::AudioClip::LoadWav(result.bytes->data(), result.bytes->size(), spec.key);
                        break;
                    }
                }
                // Added even when nothing was read, so that every row has an entry and a failed
                // sound is not tried again for each level.
                cache.clips.emplace_back(spec.key, std::move(clip));
            }
        }
        // The clips keep their decoded samples; the file bytes can go.
        for (const eng::AssetLoadResult& result : results) {
            if (result.Ok()) {
                // Runs before the module is checked, so the bytes are released even when the
                // module has gone.
                source->Release(result.key);
            }
        }
        SoundModule* live = target.Get();
        if (live == nullptr) {
            // With the module gone there is nothing to fill, and done is not called.
            return;
        }
        const bool ok = Fill(*live);
        if (!shared) {
            // Clips from another catalogue were only needed for this one fill.
            cache.clips.clear();
        }
        if (done) {
            done(ok);
        }
    });
}

void SoundModuleBuilder::ForgetClips()
{
    // Also resets filled, so the next load from the main catalogue reads and decodes everything
    // again.
    Cache() = {};
}

}  // namespace Game::Sound
