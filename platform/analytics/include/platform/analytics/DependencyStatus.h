#pragma once

namespace Platform {

// The outcome of the analytics SDK's dependency check; only Available lets
// events reach the service.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

const char* DependencyStatusName(DependencyStatus status);

}  // namespace Platform
