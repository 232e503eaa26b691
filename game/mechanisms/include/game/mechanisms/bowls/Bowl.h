#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

// A marker on bowl objects; nothing reads it.
class Bowl : public eng::Component {
public:
    ENG_COMPONENT(Bowl)
    static void Describe(eng::TypeBuilder<Bowl>&) {}
};
