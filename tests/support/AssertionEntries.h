#pragma once

#include <cstddef>

namespace pbtest {

// Every test binary that links the test support fails a test during which an
// assertion entry reaches the engine log (eng::LogKind::Assert: a failed
// assertion in our code, ChannelLogger::Assert without a sink), unless the
// test expects it: while an ExpectAssertions lives, such entries are counted
// instead.
class ExpectAssertions {
public:
    ExpectAssertions();
    ~ExpectAssertions();
    ExpectAssertions(const ExpectAssertions&) = delete;
    ExpectAssertions& operator=(const ExpectAssertions&) = delete;

    // The assertion entries written since this object was made.
    std::size_t Count() const;

private:
    std::size_t m_start;
};

}  // namespace pbtest
