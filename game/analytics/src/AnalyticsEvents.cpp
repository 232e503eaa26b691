#include "game/analytics/AnalyticsEvents.h"

#include "game/analytics/ChallengeLevelNameParameter.h"
#include "game/analytics/HardCurrencyAmountParameter.h"
#include "game/analytics/IsPayerParameter.h"
#include "game/analytics/LevelNumberParameter.h"
#include "game/analytics/NewMetaMigrationParameter.h"
#include "game/analytics/NormalLevelNameParameter.h"
#include "game/analytics/OpenedRoomId.h"
#include "game/analytics/SoftCurrencyAmountParameter.h"

#include <memory>

namespace Game::Analytics::CustomEvents {

CustomAnalyticsEvent<>::AutoParameters AnalyticsEvents::Set(char set)
{
    CustomAnalyticsEvent<>::AutoParameters parameters;
    switch (set) {
        case 'A':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<NormalLevelNameParameter>());
            break;
        case 'B':
            parameters.push_back(std::make_shared<NormalLevelNameParameter>());
            break;
        case 'C':
            parameters.push_back(std::make_shared<ChallengeLevelNameParameter>());
            break;
        case 'D':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            break;
        case 'E':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<IsPayerParameter>());
            break;
        case 'F':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<SoftCurrencyAmountParameter>());
            break;
        case 'G':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<HardCurrencyAmountParameter>());
            break;
        case 'H':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<NewMetaMigrationParameter>());
            break;
        case 'R':
            parameters.push_back(std::make_shared<LevelNumberParameter>());
            parameters.push_back(std::make_shared<OpenedRoomId>());
            break;
        case '-':
            break;
        default:
            break;
    }
    return parameters;
}

}  // namespace Game::Analytics::CustomEvents
