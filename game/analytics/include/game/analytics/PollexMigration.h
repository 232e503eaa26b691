#pragma once

#include <string_view>

namespace Game::Analytics {

// The legacy tracking calls: each ends in one backend event whose context
// joins the values with ";", whole numbers in decimal.
class PollexMigration {
public:
    // Backend event "Tutorial_<tutorialName>" with the step name.
    static void trackTutorialStep(std::string_view tutorialName, std::string_view stepName);
    static void trackEvent(std::string_view eventName, int value);
    static void trackEvent(std::string_view eventName, std::string_view value);
    static void trackEvent(std::string_view eventName, std::string_view first, std::string_view second);
    static void trackEvent(std::string_view eventName, int first, int second, std::string_view third);
    static void trackEvent(std::string_view eventName, int first, int second, std::string_view third,
                           std::string_view fourth);
};

}  // namespace Game::Analytics
