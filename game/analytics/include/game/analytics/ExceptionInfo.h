#pragma once

#include <exception>
#include <string>

namespace Services::Analytics {

// A failure as analytics reports it: the type's name, its message and its
// stack trace (empty where C++ gives none).
struct ExceptionInfo {
    std::string typeName;
    std::string message;
    std::string stackTrace;

    // The failure held by the pointer; a non-standard exception gets the type
    // name "unknown exception" and an empty message.
    static ExceptionInfo From(const std::exception_ptr& failure);
    static ExceptionInfo From(const std::exception& failure);
};

}  // namespace Services::Analytics
