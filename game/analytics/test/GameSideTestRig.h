/*
 * Shared fixture for tests that run the game's analytics through to the fakes. SetUp wires the
 * fakes, a service with its handlers and the mediator into process-wide state; a test then acts
 * and reads back the recorded calls. A derived fixture that overrides SetUp or TearDown must call
 * this one's too, first when setting up and last when tearing down.
 */
#pragma once

#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsService.h"
#include "game/analytics/GameEventHandlers.h"

#include "AnalyticsTestPlatform.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace analyticstest {

// The fakes installed, the SDK initialised and ready, an analytics service
// published with the game's handlers, the game-side mediator made, and an
// empty settings store. Everything is undone at the end.
class GameSideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
        // Done before anything is logged, so events go straight to the fake instead of waiting in
        // the queue.
        Services::Analytics::FirebaseEventBuilder::SetFirebaseReady();
        m_test.lumeno.initialized = true;
        m_service = std::make_unique<Services::Analytics::AnalyticsService>("v2", "v1");
        Services::Analytics::GameEventHandlers::RegisterAll(*m_service);
        // The platform gets a plain pointer while m_service keeps ownership, so TearDown withdraws
        // it before the service is destroyed.
        m_test.platform.SetAnalyticsService(m_service.get());
        m_test.attribution.SetEnabled(true);
        Game::Analytics::AnalyticsMediator::SetInstance(nullptr);
        Game::Analytics::AnalyticsMediator::InitAnalytics();
        // Drops whatever the setup itself recorded, so tests see only their own calls.
        Clear();
    }
    void TearDown() override
    {
        Game::Analytics::AnalyticsMediator::SetInstance(nullptr);
        m_test.platform.SetAnalyticsService(nullptr);
        // Runs what is still queued while the fakes exist, so no task is left over for the next
        // test.
        eng::MainThreadQueue::Main().Drain();
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }

    void Clear()
    {
        m_test.orlenta.Clear();
        m_test.analytics.Clear();
    }

    // "name: params" of every analytics-service event.
    std::vector<std::string> AnalyticsEvents() const
    {
        std::vector<std::string> out;
        for (const auto& event : m_test.analytics.Events()) {
            out.push_back(event.name + ": " + Describe(event.parameters));
        }
        return out;
    }

    // Returns the first match as "name=type:value". A missing event or parameter gives a marker
    // text, so a comparison fails readably instead of reading out of range.
    std::string Parameter(std::size_t eventIndex, const std::string& name) const
    {
        const auto events = m_test.analytics.Events();
        if (eventIndex >= events.size()) {
            return "<no event>";
        }
        for (const auto& parameter : events[eventIndex].parameters) {
            if (parameter.name == name) {
                return Describe({parameter});
            }
        }
        return "<none>";
    }

    // Declared before m_service, so it is destroyed after it and the fakes outlive the service.
    TestPlatform m_test;
    std::unique_ptr<Services::Analytics::AnalyticsService> m_service;
    eng::LogCapture m_log;
};

}  // namespace analyticstest
