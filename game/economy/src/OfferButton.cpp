/*
 * Chooses which one of a group of offer buttons is shown. Init first readies the controllers that
 * still exist and then has TrySetActiveController show the one with the highest priority.
 */
#include "game/economy/OfferButton.h"

namespace Game::Offers {

void OfferGroupController::Init()
{
    for (const auto& candidate : buttonControllers) {
        if (OfferButtonController* c = candidate.Get()) {
            c->Init();
        }
    }
    TrySetActiveController();
}

OfferButtonController* OfferGroupController::FindMostActualController() const
{
    OfferButtonController* best = nullptr;
    int priority = -1;
    for (const auto& candidate : buttonControllers) {
        OfferButtonController* c = candidate.Get();
        if (c == nullptr || !c->IsGridTypeSupported(GridType::MergeGrid)) {
            continue;
        }
        const int q = c->EvalCurrentPriority();
        // The strict comparison keeps the earlier button on a tie: priorities 2, 5, 5 pick the
        // second. Starting from -1 means that a negative priority is never picked.
        if (q > priority) {
            best = c;
            priority = q;
        }
    }
    return best;
}

void OfferGroupController::TrySetActiveController()
{
    // With no candidate, m_activeController keeps its former value.
    if (OfferButtonController* best = FindMostActualController()) {
        m_activeController = best;
        best->Show();
    }
}

void OfferGroupController::Destroy()
{
    for (const auto& candidate : buttonControllers) {
        if (OfferButtonController* c = candidate.Get()) {
            c->Destroy();
        }
    }
}

}  // namespace Game::Offers
