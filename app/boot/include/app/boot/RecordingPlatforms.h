#pragma once

#include "app/boot/GameComposition.h"

#include "platform/consent/FakeConsentSdk.h"

namespace eng {
class MainThreadQueue;
}

namespace Platform {
class FakeAnrWatchdog;
class FakeBackendPlugin;
class RecordingAnalyticsSdk;
class RecordingAttributionSdk;
namespace Store {
class SandboxStore;
}
}  // namespace Platform

namespace Pinbloom {

// The whole game on recording stand-ins, for tests and benchmarks: a fake
// backend plugin, recording analytics and attribution SDKs (attribution
// enabled), the simulated ad network without latency, a scripted consent SDK
// and fakes for the rest. The heartbeat goes to the fake watchdog, and the
// window screens are only recorded. The pointers stay valid while the set
// (or the composition it was moved into) lives.
struct RecordingPlatforms {
    // What became of the window screens: how often they were put up, and
    // whether they are up now.
    struct Screens {
        int installs = 0;
        bool up = false;
    };

    PlatformSet set;
    Platform::FakeBackendPlugin* backend = nullptr;
    Platform::RecordingAnalyticsSdk* analytics = nullptr;
    Platform::RecordingAttributionSdk* attribution = nullptr;
    Platform::FakeAnrWatchdog* watchdog = nullptr;
    // The sandbox store, its ledger in memory: script its answers.
    Platform::Store::SandboxStore* store = nullptr;
    std::shared_ptr<Screens> screens = std::make_shared<Screens>();

    static RecordingPlatforms Make(eng::MainThreadQueue& queue,
                                   Platform::FakeConsentSdk::Script consent = {});
};

}  // namespace Pinbloom
