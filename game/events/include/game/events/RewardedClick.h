#pragma once

#include "game/core/RewardedVideoButton.h"

#include "eng/core/Object.h"

#include <functional>
#include <string>
#include <utility>

namespace Game::Data {

// Makes a tap on the rewarded button play an advertisement for `placement`;
// `onWatched` runs only after a completed view (at once while advertisements
// are switched off for debugging). With no advertisement ready a tap does
// nothing.
inline void OnRewardedWatched(MainMenu::RewardedVideoButton& button, std::string placement,
                              std::function<void()> onWatched)
{
    eng::Handle<MainMenu::RewardedVideoButton> self = &button;
    button.SetRewardedListener(std::move(placement), [self, onWatched = std::move(onWatched)] {
        if (MainMenu::RewardedVideoButton* live = self.Get()) {
            live->ShowRewarded(onWatched);
        }
    });
}

}  // namespace Game::Data
