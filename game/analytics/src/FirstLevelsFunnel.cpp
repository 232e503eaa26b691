/*
 * Reports level and gallery steps as tutorial steps while the player is within the first levels.
 */
#include "game/analytics/FirstLevelsFunnel.h"

#include "game/analytics/PollexMigration.h"

#include "game/core/PlayerData.h"

#include "eng/core/Log.h"

namespace Game::Analytics {
namespace {

void TrackStep(const Data::PlayerData& profile, std::string_view step)
{
    // A UserLevel of 0 gives "levelStarted_1". The same offset applies to completion, so raising
    // UserLevel before that call would shift the reported number by one.
    const int level = profile.UserLevel() + 1;
    if (level <= FirstLevelsFunnel::kLastLevel) {
        PollexMigration::trackTutorialStep("FirstLevels", eng::Str(step, level));
    }
}

}  // namespace

void FirstLevelsFunnel::TrackLevelStart(const Data::PlayerData& profile)
{
    TrackStep(profile, "levelStarted_");
}

void FirstLevelsFunnel::TrackLevelCompleted(const Data::PlayerData& profile)
{
    TrackStep(profile, "levelCompleted_");
}

void FirstLevelsFunnel::TrackGalleryStart(const Data::PlayerData& profile)
{
    TrackStep(profile, "galleryStartedOnLevel_");
}

}  // namespace Game::Analytics
