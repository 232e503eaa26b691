#include "AssertionEntries.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace pbtest {

namespace {

std::atomic<int> g_expecting{0};
std::atomic<std::size_t> g_expected{0};

// Listens to the engine log for the whole test program and fails the running
// test on an assertion entry nobody expected.
class AssertionListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        m_id = eng::Log::Subscribe([](eng::LogKind kind, std::string_view channel, std::string_view message) {
            if (kind != eng::LogKind::Assert) {
                return;
            }
            if (g_expecting.load() > 0) {
                g_expected.fetch_add(1);
                return;
            }
            ADD_FAILURE() << "assertion entry on channel \"" << std::string(channel)
                          << "\": " << std::string(message);
        });
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { eng::Log::Unsubscribe(m_id); }

private:
    std::uint64_t m_id = 0;
};

const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AssertionListener);
    return true;
}();

}  // namespace

ExpectAssertions::ExpectAssertions() : m_start(g_expected.load())
{
    g_expecting.fetch_add(1);
}

ExpectAssertions::~ExpectAssertions()
{
    g_expecting.fetch_sub(1);
}

std::size_t ExpectAssertions::Count() const
{
    return g_expected.load() - m_start;
}

}  // namespace pbtest

// Referenced by the link of every binary that links the test support, so
// the listener above is part of it although no test names it.
extern "C" const bool pinbloom_assertion_listener = pbtest::g_installed;
