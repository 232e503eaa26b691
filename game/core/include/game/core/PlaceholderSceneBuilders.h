#pragma once

namespace eng {
class World;
}

namespace Core::GameStates {

// Stands in for the four scenes until their features build them, so the
// scene states can be entered: "Loader" carries the persistent screen-fade
// overlay; "Gameplay" the empty menu container "MainMenu"; "Gallery" the
// empty containers "GreenhouseMenu" and "MergeMenus"; "Room1" nothing.
class PlaceholderSceneBuilders {
public:
    // Registers a builder for each of the four scenes that has none yet, so
    // a feature's own builder registered first is kept. (The game registers
    // the state scenes through PlaceholderArea instead.)
    static void RegisterMissing(eng::World& world);
    // "Gameplay": the empty "MainMenu" container.
    static void BuildGameplayScene(eng::World& world);
    // "Gallery": the empty "GreenhouseMenu" and "MergeMenus" containers.
    static void BuildGalleryScene(eng::World& world);
    // The overlay object of "Loader": a full-screen canvas drawn above every
    // other one, its canvas group, a black image and the ScreenFadeLayout.
    static void CreateScreenFadeOverlay(eng::World& world);
};

}  // namespace Core::GameStates
