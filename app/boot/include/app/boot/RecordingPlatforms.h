#pragma once

#include "app/boot/GameComposition.h"

#include "platform/consent/FakeConsentSdk.h"

namespace eng {
class MainThreadQueue;
}

namespace Platform {
class FakeBackendPlugin;
class RecordingAnalyticsSdk;
class RecordingAttributionSdk;
}  // namespace Platform

namespace Pinbloom {

// The whole game on recording stand-ins, for tests and benchmarks: a fake
// backend plugin, recording analytics and attribution SDKs (attribution
// enabled), the simulated ad network without latency, a scripted consent SDK
// and fakes for the rest. The three pointers stay valid while the set (or
// the composition it was moved into) lives.
struct RecordingPlatforms {
    PlatformSet set;
    Platform::FakeBackendPlugin* backend = nullptr;
    Platform::RecordingAnalyticsSdk* analytics = nullptr;
    Platform::RecordingAttributionSdk* attribution = nullptr;

    static RecordingPlatforms Make(eng::MainThreadQueue& queue,
                                   Platform::FakeConsentSdk::Script consent = {});
};

}  // namespace Pinbloom
