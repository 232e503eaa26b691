#pragma once

#include "game/core/IModule.h"

#include <string>

namespace BaseControllers {

// A module that is a plain object. ModuleInit and ModuleDestroy log
// "<id> initialized" / "<id> destroyed" on "[Initialization]"; derived
// modules call them first.
class BaseNonMonoModule : public IModule {
public:
    // moduleId: the namespace-qualified class name, e.g. "Core.Waiter.WaiterModule".
    explicit BaseNonMonoModule(std::string moduleId) : m_moduleId(std::move(moduleId)) {}
    ~BaseNonMonoModule() override = default;
    BaseNonMonoModule(const BaseNonMonoModule&) = delete;
    BaseNonMonoModule& operator=(const BaseNonMonoModule&) = delete;

    const std::string& GetModuleId() const override { return m_moduleId; }
    void ModuleInit() override;
    void ModuleUpdate() override {}
    void ModuleDestroy() override;

private:
    std::string m_moduleId;
};

}  // namespace BaseControllers
