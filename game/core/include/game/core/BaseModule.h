#pragma once

#include "game/core/IModule.h"

#include "eng/scene/Component.h"

#include <string>

namespace BaseControllers {

// A module that is a scene component; it belongs to its scene object and dies
// with it. Concrete modules add ENG_COMPONENT(Type) and pass their
// namespace-qualified class name.
class BaseModule : public eng::Component, public IModule {
public:
    explicit BaseModule(std::string moduleId) : m_moduleId(std::move(moduleId)) {}
    ~BaseModule() override = default;

    const std::string& GetModuleId() const final { return m_moduleId; }
    void ModuleInit() override;
    void ModuleUpdate() override {}
    void ModuleDestroy() override;

    // An authoring setting only: the registering call decides whether the
    // registry updates the module.
    bool moduleIsUpdateable = false;

protected:
    BaseModule(const BaseModule&) = default;

private:
    std::string m_moduleId;
};

}  // namespace BaseControllers
