/*
 * Runs the backend client against a real loopback HTTP server and against saved and packaged
 * files, and checks which configuration ends up in force. A typical test writes the saved copy
 * first, starts a client through the rig, runs frames until it is initialized, then reads the
 * version, the saved file, the log and the recorded events or request. The saved copy has to be in
 * place before the client starts. Failed answers must still let the client initialize, on whatever
 * older configuration it has.
 */
#include "SdkTestRig.h"

#include "eng/core/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Services::Orlenta;

// Ends in the game id and app version that BaseOptions sets; if either changes there, this name
// has to follow or the client will look for another file.
constexpr const char* kCacheName = "GameConfig_pinbloom_1.0.0";
// Its startInter of 5 and version 1.3 differ from the 7 and 1.4 of the fresh body, so a test can
// tell which of the two was applied.
const std::string kGoodCache = R"({"game_config":{"startInter":5},"version":"1.3"})";
// Holds more than the game configuration on purpose: a secret that must not stay in memory and a
// text with a placeholder.
const std::string kFreshBody =
    R"({"game_config":{"startInter":7},"debug":false,"version":"1.4","game_settings":{"ga_secret":"s3cr3t"},)"
    R"("localization":[{"code":"hello","en":"Hello {1}","de":"Hallo {1}"}]})";

// A loopback port nobody listens on.
int RefusingPort(int& fd)
{
    // The socket is bound but never listens, so a connection to its port is refused. It stays open
    // to keep the port from being given to someone else meanwhile; the caller has to close it.
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets the system choose a free one, which getsockname then reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}

class OrlentaRemoteConfigTest : public sdktest::SdkRig {
protected:
    // The marker keeps a missing file apart from an empty one, which would read as empty text.
    std::string Cache() const { return eng::ReadFile(data() / kCacheName).value_or("<none>"); }
};

struct AnswerCase {
    const char* name;
    int status;
    std::string body;
    // When set, the handler stalls first, so the status and body come too late to count.
    bool hang;
    // Expected afterwards: the version in force, the saved copy, a log line.
    std::string version;
    std::string cache;
    const char* logLine;
};

TEST_F(OrlentaRemoteConfigTest, EachAnswerOfTheServerAppliesAndIsSavedAppliesInPartOrChangesNothing)
{
    // Three outcomes are covered. A clean answer is applied and saved. One with a refused field
    // inside game_config is applied, but the saved copy stays at 1.3. One that is broken as a
    // whole, too large, too deep, late or not a success leaves both the version and the saved copy
    // at 1.3.
    const AnswerCase cases[] = {
        {"valid", 200, kFreshBody, false, "1.4", kFreshBody, "Configuration response: "},
        {"invalid json", 200, R"({"game_config":{"startInter":)", false, "1.3", kGoodCache, "not valid JSON"},
        {"no game_config", 200, R"({"version":"1.5"})", false, "1.3", kGoodCache,
         "no \"game_config\" object"},
        {"null game_config", 200, R"({"game_config":null,"version":"1.5"})", false, "1.3", kGoodCache,
         "no \"game_config\" object"},
        {"wrong type", 200, R"({"game_config":{},"debug":"yes","version":"1.5"})", false, "1.3", kGoodCache,
         "\"debug\" is not true or false"},
        {"not found", 404, "missing", false, "1.3", kGoodCache, "Configuration response: 7 bytes"},
        // Applied in part (what it refuses keeps its value), so the saved copy stays the last clean answer.
        {"a field of the wrong type", 200,
         R"({"game_config":{"startInter":5,"showRateAtLevel":"ten"},"version":"1.5"})", false, "1.5",
         kGoodCache, "applies in part and the saved copy is kept"},
        {"a huge pool", 200,
         R"({"game_config":{"startInter":5,"ballPoolingMaxCapacity":99999999},"version":"1.5"})", false,
         "1.5", kGoodCache, "1 refused value(s)"},
        {"a hostile link", 200,
         R"j({"game_config":{"startInter":5,"androidAppURL":"javascript:alert(1)"},"version":"1.5"})j", false,
         "1.5", kGoodCache, "applies in part and the saved copy is kept"},
        {"a bad list", 200, R"({"game_config":{"startInter":5,"schemas":[1,2]},"version":"1.5"})", false,
         "1.5", kGoodCache, "applies in part and the saved copy is kept"},
        {"server error", 500, R"({"game_config":{},"version":"9"})", false, "1.3", kGoodCache,
         "Configuration response: "},
        {"never answers", 200, kFreshBody, true, "1.3", kGoodCache, "Error: "},
        {"oversized", 200, std::string(4096, ' ') + kFreshBody, false, "1.3", kGoodCache,
         "Error: response too large"},
        // Copying so deep a value would recurse once per level: refused before it is parsed.
        {"nested too deep", 200,
         R"({"version":"1.5","game_config":{"dailyBonus":)" + std::string(600, '[') + std::string(600, ']') +
             "}}",
         false, "1.3", kGoodCache, "deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, because the valid answer replaces it and later rounds expect
        // to start from 1.3.
        ASSERT_TRUE(eng::WriteFileAtomically(data() / kCacheName, kGoodCache));
        // The handler refers to the very server being constructed. That works because it runs only
        // on a request, and the client sends none until it is started further down.
        sdktest::ConfigServer server([&](const httplib::Request&, httplib::Response& res) {
            if (c.hang) {
                server.Hold();  // past the client's time-out, until the server goes
            }
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        eng::LogCapture log;
        auto options = BaseOptions(server.Url());
        // Chosen between the sizes in the table: the 600 nested brackets make about 1,250 bytes
        // and so are refused for their depth, while 4,096 spaces before a good body go over the
        // limit.
        options.maxConfigBytes = 2048;
        auto client = Start(options);
        ASSERT_TRUE(RunUntilInitialized(*client));
        // A reference into the client, so it may be used only while this round's client lives.
        const nlohmann::json& applied = client->RemoteConfig().GameConfig();

        EXPECT_EQ(client->RemoteConfig().Version(), c.version);
        EXPECT_EQ(client->AppVersion(), c.version);
        EXPECT_EQ(Cache(), c.cache);
        EXPECT_TRUE(log.Contains(c.logLine));
        // Only the fresh body has 7. The partly applied answers and the saved copy all have 5, so
        // for those it is the version that tells them apart.
        EXPECT_EQ(applied.value("startInter", 0), c.version == "1.4" ? 7 : 5);
        // Holds in each round: the valid body says false, and the text "yes" gets its whole answer
        // refused rather than being read as true.
        EXPECT_FALSE(client->DebugDevice());
        // The first event after start carries the version in force.
        const auto events = plugin->Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().eventName, "app_start");
        EXPECT_EQ(events.front().appVersion, c.version);
    }
}

TEST_F(OrlentaRemoteConfigTest, AValidAnswerIsAppliedWholeAndSavedOwnerOnly)
{
    sdktest::ConfigServer server([](const httplib::Request&, httplib::Response& res) {
        res.set_content(kFreshBody, "application/json");
    });
    // The advertising id is full of characters with a meaning in an address: a space, an
    // ampersand, an equals sign and a hash.
    auto client = Start(BaseOptions(server.Url()), "ad id&x=1#frag");
    ASSERT_TRUE(RunUntilInitialized(*client));

    const auto& config = client->RemoteConfig();
    // Only the inner game_config object is exposed here, without the version and debug fields
    // around it.
    EXPECT_EQ(config.GameConfig(), nlohmann::json::parse(R"({"startInter":7})"));
    // The first argument replaces {1}, so "Hello {1}" with "you" gives "Hello you".
    EXPECT_EQ(client->GetLocalizedText("hello", "you"), "Hello you");
    // Secrets the game does not use are not kept in memory; the saved copy is the body byte for byte.
    EXPECT_FALSE(config.RemoteJsonConfig().contains("game_settings"));
    EXPECT_EQ(Cache(), kFreshBody);
    struct stat info {};
    ASSERT_EQ(::stat((data() / kCacheName).c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The server's thread writes the recorded request fields under this mutex, so they are read
    // under it too.
    std::lock_guard lock(server.m_mutex);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(server.path, "/mobile/configs/pinbloom/1.0.0");
    EXPECT_EQ(server.authorization, "Bearer test-token");
    const auto requestId = std::stoll(server.params.find("request_id")->second);
    // The id is random-looking per request, so only its range is checked: nine digits, from
    // 100000000 to 899999999.
    EXPECT_GE(requestId, 100000000);
    EXPECT_LE(requestId, 899999999);
    // Escaped on the way: the values arrive whole and add no keys.
    EXPECT_EQ(server.params.find("device_idfa")->second, "ad id&x=1#frag");
    EXPECT_EQ(server.params.find("device_id")->second, client->DeviceId());
    // Had the ampersand in the advertising id gone out unescaped, "x" would have arrived as a key
    // of its own.
    EXPECT_EQ(server.params.size(), 3u);
    EXPECT_EQ(config.RequestsSent(), 1u);
}

TEST_F(OrlentaRemoteConfigTest, DebugFlagsComeOnlyFromAFreshServerAnswer)
{
    // The same body is used twice, first as the saved copy and then as a server answer, so only
    // its origin can explain the different flags.
    const std::string debugBody =
        R"({"game_config":{},"debug":true,"mediation_debugger":true,"version":"2"})";
    ASSERT_TRUE(eng::WriteFileAtomically(data() / kCacheName, debugBody));
    {
        // The inner scope ends this client before the next one starts on the same folder.
        auto offline = Start(BaseOptions());
        ASSERT_TRUE(RunUntilInitialized(*offline));
        // Proves the saved copy was really applied, so the flags below are false by rule and not
        // because the file was missed.
        EXPECT_EQ(offline->RemoteConfig().Version(), "2");
        EXPECT_FALSE(offline->DebugDevice());
        EXPECT_FALSE(offline->MediationDebugger());
    }
    sdktest::ConfigServer server([&](const httplib::Request&, httplib::Response& res) {
        res.set_content(debugBody, "application/json");
    });
    auto online = Start(BaseOptions(server.Url()));
    ASSERT_TRUE(RunUntilInitialized(*online));
    EXPECT_TRUE(online->DebugDevice());
    EXPECT_TRUE(online->MediationDebugger());
}

TEST_F(OrlentaRemoteConfigTest, OfflineStartsFallBackFromTheSavedCopyToThePackagedOne)
{
    const std::string packagedBody = R"({"game_config":{"startInter":6},"version":"1.0-packaged"})";
    ASSERT_TRUE(eng::WriteFileAtomically(packaged() / kCacheName, packagedBody));
    struct Case {
        const char* name;
        const char* cache;  // null: no saved copy
        std::string version;
    };
    // A saved copy counts only if it can be parsed: null, empty and cut-off files all fall through
    // to the packaged version, and a good one wins over it.
    const Case cases[] = {
        {"no saved copy", nullptr, "1.0-packaged"},
        {"empty saved copy", "", "1.0-packaged"},
        {"corrupt saved copy", "{\"game_config\":", "1.0-packaged"},
        {"good saved copy", R"({"game_config":{},"version":"1.3"})", "1.3"},
    };
    int fd = -1;
    // The port stays reserved during the whole loop, so each round meets a refused connection.
    const int port = RefusingPort(fd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left; removing a file that does not exist is not an
        // error.
        std::filesystem::remove(data() / kCacheName);
        if (c.cache != nullptr) {
            ASSERT_TRUE(eng::WriteFileAtomically(data() / kCacheName, c.cache));
        }
        eng::LogCapture log;
        auto client = Start(BaseOptions("http://127.0.0.1:" + std::to_string(port)));
        ASSERT_TRUE(RunUntilInitialized(*client));
        EXPECT_EQ(client->RemoteConfig().Version(), c.version);
        EXPECT_TRUE(log.Contains("Error: "));  // the refused connection
    }
    ::close(fd);

    // No copy named for this build: the copy every build ships.
    std::filesystem::remove(data() / kCacheName);
    // Both files named for this build must be gone before the generic one gets its turn.
    std::filesystem::remove(packaged() / kCacheName);
    ASSERT_TRUE(eng::WriteFileAtomically(packaged() / "game_config.json",
                                         R"({"game_config":{},"version":"local-1"})"));
    auto shipped = Start(BaseOptions());
    ASSERT_TRUE(RunUntilInitialized(*shipped));
    EXPECT_EQ(shipped->RemoteConfig().Version(), "local-1");
    shipped.reset();

    // No packaged copy either: the defaults, and events keep the build's version.
    std::filesystem::remove(packaged() / "game_config.json");
    auto bare = Start(BaseOptions());
    ASSERT_TRUE(RunUntilInitialized(*bare));
    EXPECT_EQ(bare->RemoteConfig().Version(), "");
    // With no configuration there is no remote version, so the client falls back to the app
    // version given in its options.
    EXPECT_EQ(bare->AppVersion(), "1.0.0");
}

TEST_F(OrlentaRemoteConfigTest, UnsafeAddressesAndNamesSendNothing)
{
    struct Case {
        const char* name;
        std::string url;
        std::string gameId;
        bool loopbackAllowed;
        const char* logLine;
    };
    // This server would give a complete, valid answer, so a missing request can only come from the
    // client's own refusal.
    sdktest::ConfigServer server([](const httplib::Request&, httplib::Response& res) {
        res.set_content(kFreshBody, "application/json");
    });
    // Each row breaks one condition only: the first forbids loopback http, the second puts a path
    // into the game id, the third leaves the address empty.
    const Case cases[] = {
        {"plain http in the product", server.Url(), "pinbloom", false, "must be an https address"},
        {"game id with a path", server.Url(), "../pinbloom", true, "not a safe"},
        {"no address", "", "pinbloom", true, "No configuration address set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        auto options = BaseOptions(c.url);
        options.gameId = c.gameId;
        options.allowLoopbackHttp = c.loopbackAllowed;
        auto client = Start(options);
        ASSERT_TRUE(RunUntilInitialized(*client));
        EXPECT_TRUE(log.Contains(c.logLine));
        // Counted on the client's side as well as the server's, and the client must still become
        // initialized without any request.
        EXPECT_EQ(client->RemoteConfig().RequestsSent(), 0u);
    }
    std::lock_guard lock(server.m_mutex);
    EXPECT_EQ(server.requests, 0);
    // The game id contained "../", so this also checks that no saved copy appeared one folder
    // above the data folder.
    EXPECT_FALSE(std::filesystem::exists(data().parent_path() / kCacheName));
}

}  // namespace
