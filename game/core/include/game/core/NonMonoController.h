#pragma once

#include <string>

namespace BaseControllers {

// A smaller unit inside a module or screen, as a plain object. ControllerInit
// and ControllerDestroy log "<name> initialized" / "<name> destroyed" on
// "[Initialization]".
class NonMonoController {
public:
    // controllerName: the namespace-qualified class name.
    explicit NonMonoController(std::string controllerName) : m_controllerName(std::move(controllerName)) {}
    virtual ~NonMonoController() = default;
    NonMonoController(const NonMonoController&) = delete;
    NonMonoController& operator=(const NonMonoController&) = delete;

    virtual void ControllerInit();
    virtual void ControllerUpdate() {}
    virtual void ControllerDestroy();

    const std::string& ControllerName() const { return m_controllerName; }

private:
    std::string m_controllerName;
};

}  // namespace BaseControllers
