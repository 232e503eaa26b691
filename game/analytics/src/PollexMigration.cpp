/*
 * Forwards tutorial steps and simple events to the Orlenta backend as a name and one plain text
 * context. Overloads that take several values join them with semicolons in argument order.
 */
#include "game/analytics/PollexMigration.h"

#include "game/analytics/AnalyticsPlatform.h"

#include "eng/core/Log.h"

#include <string>

namespace Game::Analytics {
namespace {

void Send(std::string_view eventName, std::string_view context)
{
    Services::Analytics::AnalyticsPlatform::Current().Orlenta().SendEvent(eventName, context);
}

}  // namespace

void PollexMigration::trackTutorialStep(std::string_view tutorialName, std::string_view stepName)
{
    // The tutorial is part of the event name and the step is the context: Intro and Open give
    // Tutorial_Intro with context Open.
    Send(eng::Str("Tutorial_", tutorialName), stepName);
}

void PollexMigration::trackEvent(std::string_view eventName, int value)
{
    // The temporary string lives until Send returns, so the view passed on stays valid throughout
    // the call.
    Send(eventName, std::to_string(value));
}

void PollexMigration::trackEvent(std::string_view eventName, std::string_view value)
{
    Send(eventName, value);
}

void PollexMigration::trackEvent(std::string_view eventName, std::string_view first, std::string_view second)
{
    Send(eventName, eng::Str(first, ";", second));
}

void PollexMigration::trackEvent(std::string_view eventName, int first, int second, std::string_view third)
{
    // Values 3, 7 and rose become 3;7;rose.
    Send(eventName, eng::Str(first, ";", second, ";", third));
}

void PollexMigration::trackEvent(std::string_view eventName, int first, int second, std::string_view third,
                                 std::string_view fourth)
{
    Send(eventName, eng::Str(first, ";", second, ";", third, ";", fourth));
}

}  // namespace Game::Analytics
