/*
 * A saved initial version marks the game as started before: marking writes that version and forces
 * a flush, and the first-start check only asks whether the key exists.
 */
#include "game/core/LoaderData.h"

#include "game/core/SaveModule.h"

namespace Core::Startup {

using Save::SaveModule;

bool LoaderData::IsFirstGameStart()
{
    return !SaveModule::HasKey(KEY_INITIAL_VERSION);
}

void LoaderData::MarkFirstGameStart(std::string_view version)
{
    SaveModule::SaveString(KEY_INITIAL_VERSION, version, false);
    SaveModule::ForceFlushChanges();
}

std::string LoaderData::GetInitialVersion()
{
    return SaveModule::GetString(KEY_INITIAL_VERSION);
}

}  // namespace Core::Startup
