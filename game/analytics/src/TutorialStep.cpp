/*
 * Builds the label of a tutorial step from its number followed by its name. A value without a name
 * repeats the number, so an unlisted 42 gives 4242.
 */
#include "game/analytics/TutorialStep.h"

namespace Game::Analytics {
namespace {

const char* StepName(TutorialStep step)
{
    switch (step) {
        case TutorialStep::Started:
            return "Started";
        case TutorialStep::Skipped:
            return "Skipped";
        case TutorialStep::MergePlants:
            return "MergePlants";
        case TutorialStep::ClickPlay:
            return "ClickPlay";
        case TutorialStep::CollectFlower:
            return "CollectFlower";
        case TutorialStep::OpenRoom:
            return "OpenRoom";
        case TutorialStep::BuyDecor:
            return "BuyDecor";
        case TutorialStep::OpenSecondRoom:
            return "OpenSecondRoom";
        case TutorialStep::Finished:
            return "Finished";
    }
    // Reached by a value outside the listed steps, such as one cast from an integer. Leaving out a
    // default label lets compilers warn when a new step has no case.
    return nullptr;
}

}  // namespace

std::string TutorialStepText(TutorialStep step)
{
    const std::string number = std::to_string(static_cast<std::int32_t>(step));
    const char* name = StepName(step);
    return number + (name != nullptr ? std::string(name) : number);
}

}  // namespace Game::Analytics
