/*
 * Keeps scene names as compile-time string constants.
 */
#pragma once

#include <string_view>

namespace Core {

// Scene names.
struct CoreScenes {
    // The text differs from the identifier: the splash scene is named "Loader".
    static constexpr std::string_view SplashSceneName = "Loader";
    static constexpr std::string_view GameplaySceneName = "Gameplay";
    static constexpr std::string_view GallerySceneName = "Gallery";
};

}  // namespace Core
