#pragma once

#include "game/analytics/AnalyticsEventParameter.h"
#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/BackendContextText.h"

#include "eng/core/Log.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Game::Analytics::CustomEvents {

// A named event definition: automatic parameters read when it is tracked,
// then one named value per type in Values (int, float, bool or std::string;
// at most five), sent through the game-side mediator's TrackEvent.
template <class... Values>
class CustomAnalyticsEvent {
public:
    static_assert(sizeof...(Values) <= 5, "at most five named values");
    using AutoParameters = std::vector<std::shared_ptr<const AnalyticsEventParameter>>;
    using ParameterNames = std::array<std::string, sizeof...(Values)>;

    CustomAnalyticsEvent(std::string name, ParameterNames names, AutoParameters parameters)
        : eventName(std::move(name)), autoParameters(std::move(parameters)), parameterNames(std::move(names))
    {
    }
    CustomAnalyticsEvent(std::string name, AutoParameters parameters) requires(sizeof...(Values) == 0)
        : CustomAnalyticsEvent(std::move(name), ParameterNames{}, std::move(parameters))
    {
    }

    // Automatic parameters first, in order, then the values. A name met twice
    // sends nothing: with up to four values the failure is logged, with five
    // it is thrown (std::invalid_argument) to the caller.
    void Track(Values... values) const
    {
        if constexpr (sizeof...(Values) == 5) {
            Send(values...);
        } else {
            try {
                Send(values...);
            } catch (const std::exception& failure) {
                eng::LogError("Analytics",
                              eng::Str("Custom event ", eventName, " not tracked: ", failure.what()));
            }
        }
    }

    const std::string eventName;
    const AutoParameters autoParameters;
    const ParameterNames parameterNames;

private:
    static void Add(ContextDictionary& dictionary, std::string_view name, ContextValue value)
    {
        for (const auto& entry : dictionary) {
            if (entry.first == name) {
                throw std::invalid_argument(
                    eng::Str("An item with the same key has already been added. Key: ", name));
            }
        }
        dictionary.emplace_back(std::string(name), std::move(value));
    }

    template <class T>
    static ContextValue ToValue(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return value;
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<std::int64_t>(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<double>(value);
        } else {
            return std::string(value);
        }
    }

    void Send(const Values&... values) const
    {
        ContextDictionary dictionary;
        for (const auto& parameter : autoParameters) {
            Add(dictionary, parameter->ParameterName(), parameter->GetValue());
        }
        std::size_t index = 0;
        (Add(dictionary, parameterNames[index++], ToValue(values)), ...);
        AnalyticsMediator::Instance().TrackEvent(eventName, dictionary);
    }
};

}  // namespace Game::Analytics::CustomEvents
