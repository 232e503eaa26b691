#pragma once

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace Game::Mechanisms {

class JointedArc;

// One of the two pins of a jointed arc. A press pulls it (no tap-to-start
// gate, no vibration, no analytics): its hinge lets go, it flies off like a
// pull-pin, and the other pin loses its highlight and can no longer be
// pulled (the arc pulls at most once).
class JointedArcPinObject : public eng::Component, public eng::PointerDownHandler {
public:
    ENG_COMPONENT(JointedArcPinObject)
    static void Describe(eng::TypeBuilder<JointedArcPinObject>& t);

    eng::Handle<JointedArc> jointedArc;
    eng::Handle<JointedArcPinObject> otherJoint;

    void Press();
    void OnPointerDown(const eng::PointerEventData& data) override;
};

}  // namespace Game::Mechanisms
