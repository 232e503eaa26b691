#pragma once

#include "eng/scene/Component.h"

namespace Core::I18n {

// Gives the object's text the current language's font when it starts.
class LocalizedFont : public eng::Component {
public:
    ENG_COMPONENT(LocalizedFont)

    void Start() override;
};

}  // namespace Core::I18n
