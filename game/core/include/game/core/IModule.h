#pragma once

#include <string>

namespace BaseControllers {

// A long-lived unit of behaviour held by the module registry. Its id is the
// namespace-qualified name of its class ("Core.Logger.LoggerModule"), so two
// modules of one class share an id. Main thread only.
class IModule {
public:
    virtual ~IModule() = default;

    virtual const std::string& GetModuleId() const = 0;
    virtual void ModuleInit() = 0;
    virtual void ModuleUpdate() = 0;
    virtual void ModuleDestroy() = 0;
};

}  // namespace BaseControllers
