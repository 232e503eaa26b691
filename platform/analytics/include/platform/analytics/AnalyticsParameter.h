#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Platform {

// One named parameter of an analytics-service event. The value is text, a
// 64-bit signed integer or a double; which one is part of what the service
// records, so 3 and 3.0 are different parameters.
struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    std::string name;
    Value value;

    static AnalyticsParameter Text(std::string name, std::string value)
    {
        return {std::move(name), Value(std::in_place_index<0>, std::move(value))};
    }
    static AnalyticsParameter Integer(std::string name, std::int64_t value)
    {
        return {std::move(name), Value(std::in_place_index<1>, value)};
    }
    static AnalyticsParameter Double(std::string name, double value)
    {
        return {std::move(name), Value(std::in_place_index<2>, value)};
    }

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

}  // namespace Platform
