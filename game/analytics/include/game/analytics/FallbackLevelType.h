#pragma once

#include <string>

namespace Game::Analytics {

// Why another level was loaded in place of the one due; analytics sends the name.
enum class FallbackLevelType { None = 0, Fallback = 1, HardFallback = 2 };

std::string FallbackLevelTypeName(FallbackLevelType type);

}  // namespace Game::Analytics
