#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <vector>

namespace Game::Offers {

// The boards an offer button may serve.
enum class GridType : int { MergeGrid = 0 };

// A candidate for the greenhouse main screen's one promotional slot: it
// says whether it serves the board and how urgent it is now (-1: not now).
class OfferButtonController : public eng::Component {
public:
    virtual void Init() = 0;
    virtual bool IsGridTypeSupported(GridType gridType) const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual int EvalCurrentPriority() const = 0;
};

// Initialises the candidates of the slot and shows the most urgent one: of
// those serving the merge grid, the first with the highest priority of 0 or
// more. It hides nothing itself (the owner hides the candidates first) and
// does not choose again on its own.
class OfferGroupController : public eng::Component {
public:
    ENG_COMPONENT(OfferGroupController)

    void Init();
    void TrySetActiveController();
    OfferButtonController* FindMostActualController() const;
    void Destroy();
    OfferButtonController* ActiveController() const { return m_activeController.Get(); }

    std::vector<eng::Handle<OfferButtonController>> buttonControllers;

private:
    eng::Handle<OfferButtonController> m_activeController;
};

}  // namespace Game::Offers
