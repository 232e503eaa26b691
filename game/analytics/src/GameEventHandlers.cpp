#include "game/analytics/GameEventHandlers.h"

#include "game/analytics/BallEffectActivatedEventHandler.h"
#include "game/analytics/BubblePlantClaimEventHandler.h"
#include "game/analytics/BubblePlantStateEventHandler.h"
#include "game/analytics/ChallengeHomeTransitionEventHandler.h"
#include "game/analytics/CurrencyExchangedEventHandler.h"
#include "game/analytics/CurrencyMovedEventHandler.h"
#include "game/analytics/CustomLevelEventHandler.h"
#include "game/analytics/DecorAcquiredEventHandler.h"
#include "game/analytics/DecorAllAcquiredEventHandler.h"
#include "game/analytics/DecorChangedEventHandler.h"
#include "game/analytics/DecorEachAcquiredEventHandler.h"
#include "game/analytics/FallLevelStartEventHandler.h"
#include "game/analytics/LayoutOpenedEventHandler.h"
#include "game/analytics/LayoutStateEventHandler.h"
#include "game/analytics/LeaderboardStateEventHandler.h"
#include "game/analytics/LevelHomeTransitionEventHandler.h"
#include "game/analytics/LevelShopBoughtEventHandler.h"
#include "game/analytics/LevelShopOpenedEventHandler.h"
#include "game/analytics/LevelTriggerReachedEventHandler.h"
#include "game/analytics/NameChangedEventHandler.h"
#include "game/analytics/NoAdsWindowStateEventHandler.h"
#include "game/analytics/PlantStateEventHandler.h"
#include "game/analytics/PuzzleCollectionClickedEventHandler.h"
#include "game/analytics/PuzzlePictureFinishedEventHandler.h"
#include "game/analytics/PuzzlePieceGotEventHandler.h"
#include "game/analytics/RiddlePageCompleteEventHandler.h"
#include "game/analytics/RoomStateEventHandler.h"
#include "game/analytics/SequenceOfferOpenedEventHandler.h"
#include "game/analytics/SequenceOfferPurchasedEventHandler.h"
#include "game/analytics/SessionTimeEvent.h"
#include "game/analytics/WinstreakStateEventHandler.h"

#include <memory>

namespace Services::Analytics {

void GameEventHandlers::RegisterAll(IAnalyticsService& service)
{
    service.RegisterEventHandler(std::make_shared<Handlers::CustomLevelEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::FallLevelStartEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LevelHomeTransitionEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::ChallengeHomeTransitionEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LevelTriggerReachedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LevelShopOpenedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LevelShopBoughtEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LayoutStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LayoutOpenedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::CurrencyMovedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::CurrencyExchangedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::NoAdsWindowStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::SequenceOfferOpenedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::SequenceOfferPurchasedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::BallEffectActivatedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::NameChangedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::PlantStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::BubblePlantStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::BubblePlantClaimEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::RoomStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::DecorAcquiredEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::DecorEachAcquiredEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::DecorAllAcquiredEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::DecorChangedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::PuzzleCollectionClickedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::PuzzlePieceGotEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::PuzzlePictureFinishedEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::RiddlePageCompleteEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::WinstreakStateEventHandler>());
    service.RegisterEventHandler(std::make_shared<Handlers::LeaderboardStateEventHandler>());
    service.RegisterEventHandler(Game::Analytics::SessionTimeEvent::Handler());
}

}  // namespace Services::Analytics
