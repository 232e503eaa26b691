/*
 * Drives the internet checker frame by frame against a fake sender that stands in for the network.
 * The sender stores a probe's URL in urls and its completion in pending; Answer plays the server
 * by running the oldest completion, and a few more frames let the checker react. The tests then
 * read the checker's flags, its screen and the input module's pointer. World, settings, sender,
 * input module, configuration and texts are process-wide, so the fixture resets them around a
 * test.
 */
#include "game/core/InternetChecker.h"

#include "game/core/InputModule.h"
#include "game/core/Localization.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"

#include "eng/app/Engine.h"
#include "eng/input/TouchFeed.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using Core::Network::InternetChecker;

namespace {

// Twenty frames make one second. The frame counts below are chosen against retry pauses of one and
// two seconds, so a change here shifts those timings.
constexpr double kFrame = 0.05;

class InternetCheckerTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        // The sender captures this, so it must be replaced before the fixture is destroyed;
        // TearDown does that. Nothing is answered here: a probe stays outstanding until the test
        // calls Answer.
        InternetChecker::SetSender(
            [this](eng::WebRequest request, std::function<void(const eng::WebResponse&)> done) {
                urls.push_back(request.url);
                pending.push_back(std::move(done));
            });
        input.ModuleInit();
        Core::Modules::SetInputModule(&input);
    }
    void TearDown() override
    {
        // The world goes first, while the input module is still registered: a checker destroyed
        // while blocking resumes input as it dies.
        eng::World::Main().Clear();
        InternetChecker::SetSender({});
        Core::Modules::SetInputModule(nullptr);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        Core::I18n::Localization::Reset();
    }

    InternetChecker& AddChecker()
    {
        return eng::World::Main().CreateObject("InternetChecker").AddComponent<InternetChecker>();
    }
    // Answers the oldest outstanding probe.
    void Answer(long code, const char* error = "")
    {
        ASSERT_FALSE(pending.empty());
        eng::WebResponse response;
        response.code = code;
        response.error = error;
        // Taken off the queue before it runs, so a probe sent from within the callback could add
        // to pending without disturbing the completion being run.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(response);
    }
    bool InputActive() const { return input.virtualPointerController()->IsActive; }
    static std::string ScreenText(InternetChecker& checker, std::string_view label)
    {
        // A missing screen, labelled child or Text ends in a readable placeholder, so a failing
        // comparison shows what happened instead of crashing on a null pointer.
        eng::Transform* found = checker.layout.IsAlive() ? checker.layout->transform().Find(label) : nullptr;
        eng::Text* text = found != nullptr ? found->gameObject().GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->text : "<no text>";
    }

    eng::Engine engine;
    Core::VirtualInput::InputModule input{&eng::TouchFeed::Main()};
    std::vector<std::string> urls;
    std::vector<std::function<void(const eng::WebResponse&)>> pending;
};

TEST_F(InternetCheckerTest, AnAnswerOnTheFirstProbeShowsNothing)
{
    InternetChecker& checker = AddChecker();
    engine.RunFrames(1, kFrame);
    ASSERT_EQ(urls, std::vector<std::string>{"https://www.example.com/"});
    Answer(200);
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_FALSE(checker.IsBlocking());
    EXPECT_FALSE(checker.layout.IsAlive());
    EXPECT_TRUE(InputActive());
}

TEST_F(InternetCheckerTest, FailuresBlockAndRetryWithAPauseUntilAProbeSucceeds)
{
    eng::SettingsStore::Main().SetString(InternetChecker::kProbeUrlKey, "http://probe.test/");
    InternetChecker& checker = AddChecker();
    engine.RunFrames(1, kFrame);
    Answer(0, "could not resolve host");
    engine.RunFrames(2, kFrame);
    ASSERT_TRUE(checker.IsBlocking());
    ASSERT_TRUE(checker.layout.IsAlive());
    EXPECT_TRUE(checker.layout->activeSelf());
    EXPECT_FALSE(InputActive());
    EXPECT_EQ(checker.ProbesSent(), 1);

    // The next probe waits a second, the one after that two.
    engine.RunFrames(15, kFrame);
    // Two frames and then fifteen make 0.85 seconds since the failure, still inside the first
    // pause. The next seven bring it to 1.2 seconds, past its end.
    EXPECT_EQ(checker.ProbesSent(), 1);
    engine.RunFrames(7, kFrame);
    ASSERT_EQ(checker.ProbesSent(), 2);
    Answer(0, "timed out");
    // Thirty frames are 1.5 seconds, past a one-second pause but not past two; fifteen more make
    // 2.25 seconds.
    engine.RunFrames(30, kFrame);
    EXPECT_EQ(checker.ProbesSent(), 2);
    engine.RunFrames(15, kFrame);
    ASSERT_EQ(checker.ProbesSent(), 3);

    Answer(204);
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_FALSE(checker.IsBlocking());
    EXPECT_FALSE(checker.layout->activeSelf());
    EXPECT_TRUE(InputActive());
    EXPECT_EQ(urls.back(), "http://probe.test/");
}

TEST_F(InternetCheckerTest, TheScreenIsInEnglishUntilTheTextsArriveThenFollowsTheLanguage)
{
    InternetChecker& checker = AddChecker();
    engine.RunFrames(1, kFrame);
    Answer(0, "could not resolve host");
    engine.RunFrames(2, kFrame);
    ASSERT_TRUE(checker.IsBlocking());
    EXPECT_EQ(ScreenText(checker, "Header"), "No internet connection");
    EXPECT_FALSE(ScreenText(checker, "Message").empty());

    OrlentaSpace::LocalizationData header;
    header.code = std::string(InternetChecker::kHeaderKey);
    header.en = "No connection";
    header.fr = "Pas de connexion";
    OrlentaSpace::LocalizationData message = header;
    message.code = std::string(InternetChecker::kMessageKey);
    message.fr = "Vérifie ta connexion";
    const std::vector<OrlentaSpace::LocalizationData> texts{header, message};
    Core::I18n::Localization::Setup(&texts, "fr", "fr");
    engine.RunFrames(21, kFrame);
    ASSERT_EQ(checker.ProbesSent(), 2);
    Answer(0, "timed out");
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(ScreenText(checker, "Header"), "Pas de connexion");
    EXPECT_EQ(ScreenText(checker, "Message"), "Vérifie ta connexion");
}

TEST_F(InternetCheckerTest, InputPausedByOthersIsLeftPaused)
{
    // Input is paused before the checker exists, so this pause is not the checker's to lift when a
    // probe succeeds.
    input.PauseInput();
    InternetChecker& checker = AddChecker();
    engine.RunFrames(1, kFrame);
    Answer(0, "refused");
    engine.RunFrames(25, kFrame);
    Answer(200);
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_FALSE(InputActive());
}

TEST_F(InternetCheckerTest, SwitchedOffByTheConfigurationAFailedProbeNeverBlocks)
{
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->noInternetBlockerEnabled = false;
    Game::Config::LumenoConfig::SetCurrent(config);
    InternetChecker& checker = AddChecker();
    engine.RunFrames(3, kFrame);
    Answer(0, "could not resolve host");
    engine.RunFrames(3, kFrame);
    // With the blocker switched off a failure ends the check just as a success would, and input is
    // left alone.
    EXPECT_EQ(checker.ProbesSent(), 1);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_FALSE(checker.IsBlocking());
    EXPECT_TRUE(InputActive());
}

TEST_F(InternetCheckerTest, AnAnswerAfterTheCheckerDiedIsIgnored)
{
    InternetChecker& checker = AddChecker();
    const eng::Handle<InternetChecker> handle = &checker;
    engine.RunFrames(1, kFrame);
    ASSERT_EQ(urls.size(), 1u);
    eng::World::Main().Destroy(&checker.gameObject());
    engine.RunFrames(1, kFrame);
    ASSERT_FALSE(handle.IsAlive());
    // A failed probe would block and retry if it still reached the checker.
    Answer(0, "refused");
    engine.RunFrames(30, kFrame);
    EXPECT_EQ(urls.size(), 1u);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(eng::World::Main().Find("NoInternetLayout"), nullptr);
    EXPECT_EQ(eng::World::Main().ObjectCount(), 0u);
    EXPECT_TRUE(InputActive());
}

}  // namespace

TEST_F(InternetCheckerTest, ACheckerDestroyedWhileBlockingHidesItsScreenAndResumesInput)
{
    // The screen may be one the checker creates or one assigned to layout from outside. The first
    // has to vanish with the checker; the second belongs to someone else and must just be hidden
    // again.
    for (const bool authoredScreen : {false, true}) {
        SCOPED_TRACE(authoredScreen ? "screen authored elsewhere" : "screen made by the checker");
        eng::SceneObject* screen = nullptr;
        if (authoredScreen) {
            screen = &eng::World::Main().CreateObject("AuthoredNoInternet");
            screen->SetActive(false);
        }
        InternetChecker& checker = AddChecker();
        if (screen != nullptr) {
            checker.layout = screen;
        }
        engine.RunFrames(1, kFrame);
        Answer(0, "refused");
        engine.RunFrames(2, kFrame);
        ASSERT_TRUE(checker.IsBlocking());
        ASSERT_FALSE(InputActive());

        eng::World::Main().Destroy(&checker.gameObject());
        engine.RunFrames(2, kFrame);
        EXPECT_TRUE(InputActive());
        EXPECT_EQ(eng::World::Main().Find("NoInternetLayout"), nullptr);
        if (screen != nullptr) {
            EXPECT_FALSE(screen->activeSelf());
        }
        // The retry that was due never comes.
        engine.RunFrames(40, kFrame);
        EXPECT_TRUE(pending.empty());
        // Emptied by hand, since TearDown does not run between the two rounds and the next one
        // must start from an empty world.
        eng::World::Main().Clear();
    }
}

TEST_F(InternetCheckerTest, SwitchedOffWhileBlockingItLetsGoAndChecksAgainWhenSwitchedOn)
{
    InternetChecker& checker = AddChecker();
    engine.RunFrames(1, kFrame);
    Answer(0, "refused");
    engine.RunFrames(22, kFrame);
    ASSERT_EQ(checker.ProbesSent(), 2);  // a retry is on its way
    ASSERT_FALSE(InputActive());

    // The second probe is still unanswered here, and its completion stays at the front of pending.
    checker.gameObject().SetActive(false);
    engine.RunFrames(2, kFrame);
    EXPECT_FALSE(checker.IsBlocking());
    EXPECT_FALSE(checker.layout->activeSelf());
    EXPECT_TRUE(InputActive());

    checker.gameObject().SetActive(true);
    engine.RunFrames(2, kFrame);
    // Coming back on sends a fresh probe within two frames, so pending now holds the second
    // probe's completion followed by the third's.
    ASSERT_EQ(checker.ProbesSent(), 3);
    // The answer to the probe sent before the switch-off is stale.
    Answer(200);
    engine.RunFrames(2, kFrame);
    EXPECT_FALSE(checker.IsDone());
    Answer(0, "refused");
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(checker.IsBlocking());
    EXPECT_FALSE(InputActive());
    // The pause starts again from one second: these 25 frames and the two before make 1.35
    // seconds, too short for a two-second pause, yet Answer needs a probe to be waiting.
    engine.RunFrames(25, kFrame);
    Answer(200);
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_TRUE(InputActive());
}
