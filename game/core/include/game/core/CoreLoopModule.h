#pragma once

namespace Game::CoreLoop {

// Two flags of the level loop that live for the process. Main thread only.
class CoreLoopModule {
public:
    // True from the process start until a level has started (the
    // rewarded-screens queue's level-start check) or the greenhouse's play
    // button was pressed.
    static inline bool FirstLevel = true;
    // The helper hand is shown (switched by the debug panels).
    static inline bool UseHelperHand = false;

    static void FirstLevelCompleted() { FirstLevel = false; }
};

}  // namespace Game::CoreLoop
