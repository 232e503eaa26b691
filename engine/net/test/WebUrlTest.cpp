#include "WebUrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(WebUrlTest, LogFormDropsQueryFragmentAndUserInfo)
{
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://api.example.test/scores?token=abc&x=1", "https://api.example.test/scores"},
        {"https://api.example.test/a#key=secret", "https://api.example.test/a"},
        {"https://user:pass@api.example.test:8443/p?q=1", "https://api.example.test:8443/p"},
        {"http://user:pass@host", "http://host"},
        {"http://host/path@with-at", "http://host/path@with-at"},
        {"http://host", "http://host"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::UrlForLog(c.url), c.logged) << c.url;
    }
}

TEST(WebUrlTest, QueryJoinsExistingQueryAndStaysBeforeFragment)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    ASSERT_NE(easy, nullptr);
    const std::vector<std::pair<std::string, std::string>> query = {{"a b", "1+2"}, {"k", "v"}};
    const struct {
        const char* url;
        const char* joined;
    } cases[] = {
        {"http://h/p", "http://h/p?a%20b=1%2B2&k=v"},
        {"http://h/p?x=1", "http://h/p?x=1&a%20b=1%2B2&k=v"},
        {"http://h/p?", "http://h/p?a%20b=1%2B2&k=v"},
        {"http://h/p#top", "http://h/p?a%20b=1%2B2&k=v#top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::UrlWithQuery(easy.get(), c.url, query), c.joined) << c.url;
    }
}
