#pragma once

#include <string_view>
#include <typeindex>

namespace Services::Analytics {

// An event record's type: the registry key of its handler, with the name that
// log lines show. Every record declares `static constexpr std::string_view
// kEventTypeName`.
struct AnalyticsEventType {
    std::type_index index;
    std::string_view name;

    template <class T>
    static AnalyticsEventType Of()
    {
        return AnalyticsEventType{std::type_index(typeid(T)), T::kEventTypeName};
    }

    friend bool operator==(const AnalyticsEventType& a, const AnalyticsEventType& b)
    {
        return a.index == b.index;
    }
};

}  // namespace Services::Analytics
