#pragma once

#include <string>
#include <vector>

namespace Game::Config {

// A configured list of names (the bonus level assets).
struct StringArrayData {
    std::vector<std::string> data;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("data", data);
    }
};

}  // namespace Game::Config
