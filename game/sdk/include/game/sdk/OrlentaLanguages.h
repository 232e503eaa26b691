#pragma once

// The SDK numbers languages the same way as the game's localization.
#include "game/core/OrlentaLanguages.h"

namespace Services {

using OrlentaLanguages = Core::I18n::OrlentaLanguages;

}  // namespace Services
