/*
 * Builds an ExceptionInfo with a readable type name from a caught exception or an exception_ptr.
 */
#include "game/analytics/ExceptionInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Services::Analytics {
namespace {

std::string Demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

}  // namespace

ExceptionInfo ExceptionInfo::From(const std::exception& failure)
{
    // typeid on a polymorphic reference gives the dynamic type, so a std::runtime_error is named
    // as such.
    return ExceptionInfo{Demangle(typeid(failure).name()), failure.what(), {}};
}

ExceptionInfo ExceptionInfo::From(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered first.
    if (!failure) {
        return ExceptionInfo{"unknown exception", {}, {}};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& caught) {
        return From(caught);
    } catch (...) {
    }
    return ExceptionInfo{"unknown exception", {}, {}};
}

}  // namespace Services::Analytics
