/*
 * Captures a currency exchange; Level is the user level at construction plus one, so 4 becomes 5.
 */
#include "game/analytics/CurrencyExchangedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

CurrencyExchangedEvent::CurrencyExchangedEvent(int soft, int hard, std::string source)
    : Soft(soft),
      Hard(hard),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      Source(std::move(source))
{
}

}  // namespace Game::Analytics
