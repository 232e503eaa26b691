#pragma once

#include <cstdint>
#include <string>

namespace Game::Analytics {

// The greenhouse tutorial's steps as analytics reports them.
enum class TutorialStep : std::int32_t {
    Started = -1,
    Skipped = 0,
    MergePlants = 1,
    ClickPlay = 2,
    CollectFlower = 3,
    OpenRoom = 4,
    BuyDecor = 5,
    OpenSecondRoom = 6,
    Finished = -2,
};

// The step's value in decimal followed directly by its name: "2ClickPlay",
// "-2Finished". A value outside the enumeration gives its decimal twice.
std::string TutorialStepText(TutorialStep step);

}  // namespace Game::Analytics
