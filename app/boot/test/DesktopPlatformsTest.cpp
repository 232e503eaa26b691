/*
 * Builds the desktop platform set twice, with a writable data folder and with the analytics folder
 * blocked, and checks that the required services exist both times.
 */
#include "app/boot/GameComposition.h"

#include "TempDir.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/net/WebClient.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(DesktopPlatformsTest, EveryRequiredStandInExistsEvenWhenTheLogsCannotBeWritten)
{
    eng::Log::SetStderrEnabled(false);
    for (const bool logsBlocked : {false, true}) {
        SCOPED_TRACE(logsBlocked ? "analytics folder blocked by a file" : "writable data folder");
        pbtest::TempDir data;
        if (logsBlocked) {
            // A plain file with the folder's name stops the folder from being created. The
            // temporary stream closes at the end of this statement, so the file is in place before
            // the set is built.
            std::ofstream(data.Path() / "analytics") << "not a folder";
        }
        eng::LogCapture log;
        eng::Engine engine;
        Pinbloom::BootOptions options;
        options.dataFolder = data.Path();
        Pinbloom::PlatformSet set =
            Pinbloom::GameComposition::DesktopPlatforms(options, engine, eng::WebClient::Main());
        EXPECT_NE(set.backend, nullptr);
        EXPECT_NE(set.analyticsSdk, nullptr);
        EXPECT_NE(set.attribution, nullptr);
        EXPECT_NE(set.mediation, nullptr);
        EXPECT_NE(set.consent, nullptr);
        EXPECT_NE(set.watchdog, nullptr);
        EXPECT_NE(set.supportDesk, nullptr);
        EXPECT_NE(set.notifications, nullptr);
        EXPECT_TRUE(set.heartbeat);
        EXPECT_TRUE(set.installScreens);
        // The outbox must be missing exactly when the folder is blocked, and the log line must
        // appear in that same pass only.
        EXPECT_EQ(set.outbox == nullptr, logsBlocked);
        EXPECT_EQ(log.Contains("analytics stays on this run only"), logsBlocked);
    }
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
