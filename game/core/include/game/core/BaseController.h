#pragma once

#include "eng/scene/Component.h"

#include <string>

namespace BaseControllers {

// A smaller unit inside a module or screen, as a scene component. Concrete
// controllers add ENG_COMPONENT(Type) and pass their namespace-qualified
// class name for the "[Initialization]" lines.
class BaseController : public eng::Component {
public:
    explicit BaseController(std::string controllerName) : m_controllerName(std::move(controllerName)) {}
    ~BaseController() override = default;

    virtual void ControllerInit();
    virtual void ControllerUpdate() {}
    virtual void ControllerDestroy();

    const std::string& ControllerName() const { return m_controllerName; }

protected:
    BaseController(const BaseController&) = default;

private:
    std::string m_controllerName;
};

}  // namespace BaseControllers
