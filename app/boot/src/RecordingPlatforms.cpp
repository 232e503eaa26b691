#include "app/boot/RecordingPlatforms.h"

#include "platform/ads/FakeHeaderBiddingSdk.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/RecordingAnalyticsSdk.h"
#include "platform/attribution/RecordingAttributionSdk.h"
#include "platform/backend/FakeBackendPlugin.h"
#include "platform/notifications/FakeNotificationService.h"
#include "platform/store/SandboxStore.h"

#include "eng/core/MainThreadQueue.h"
#include "platform/support/FakeSupportDesk.h"
#include "platform/telemetry/FakePerformanceTuner.h"
#include "platform/watchdog/FakeAnrWatchdog.h"

#include <memory>
#include <utility>

namespace Pinbloom {

RecordingPlatforms RecordingPlatforms::Make(eng::MainThreadQueue& queue,
                                            Platform::FakeConsentSdk::Script consent)
{
    RecordingPlatforms out;
    auto backend = std::make_unique<Platform::FakeBackendPlugin>();
    // The plain pointer is taken before the move, because afterwards the local unique_ptr is null.
    // The other pairs below follow the same order.
    out.backend = backend.get();
    out.set.backend = std::move(backend);
    auto analytics = std::make_unique<Platform::RecordingAnalyticsSdk>();
    out.analytics = analytics.get();
    out.set.analyticsSdk = std::move(analytics);
    auto attribution = std::make_unique<Platform::RecordingAttributionSdk>();
    attribution->SetEnabled(true);
    out.attribution = attribution.get();
    out.set.attribution = std::move(attribution);
    out.set.mediation =
        std::make_unique<Platform::SimulatedAdNetwork>(Platform::SimulatedAdNetwork::Options{}, queue);
    out.set.headerBidding = std::make_unique<Platform::FakeHeaderBiddingSdk>(queue);
    out.set.consent = std::make_unique<Platform::FakeConsentSdk>(queue, consent);
    auto watchdog = std::make_unique<Platform::FakeAnrWatchdog>();
    out.watchdog = watchdog.get();
    // Captures the bare address, so it must be made before the move below and not called once the
    // watchdog is destroyed.
    out.set.heartbeat = [beats = watchdog.get()] { beats->Heartbeat(); };
    out.set.watchdog = std::move(watchdog);
    out.set.installScreens = [screens = out.screens](eng::World&) -> std::shared_ptr<void> {
        ++screens->installs;
        screens->up = true;
        // The pointer is null, but a shared_ptr built with a deleter still runs it when the last
        // copy goes. Releasing the handle therefore sets up to false, while installs keeps its
        // count. Comparing the handle with nullptr says nothing about whether the screens are up.
        return std::shared_ptr<void>(nullptr, [screens](void*) { screens->up = false; });
    };
    out.set.supportDesk = std::make_shared<Platform::FakeSupportDesk>();
    out.set.performanceTuner = std::make_shared<Platform::FakePerformanceTuner>();
    out.set.notifications = std::make_shared<Platform::FakeNotificationService>();
    auto store = std::make_unique<Platform::Store::SandboxStore>(
        std::filesystem::path(), [&queue](std::function<void()> action) { queue.Post(std::move(action)); });
    store->SetProducts(GameComposition::SandboxCatalogue());
    out.store = store.get();
    out.set.store = std::move(store);
    return out;
}

}  // namespace Pinbloom
