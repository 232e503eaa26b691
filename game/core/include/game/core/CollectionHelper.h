#pragma once

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Core {

// Random picks and shuffles of lists.
class CollectionHelper {
public:
    // An element at an index from the engine's shared random in [0, count).
    // An empty list is logged and gives a default-constructed element.
    template <class T>
    static T RandomOne(const std::vector<T>& list)
    {
        if (list.empty()) {
            eng::LogError("game", "CollectionHelper::RandomOne of an empty list");
            return T{};
        }
        return list[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    }

    // In place, with the engine's shared random; the first
    // lockedElementsAtStart elements keep their places. One draw per
    // position from lockedElementsAtStart on, in order.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list, int lockedElementsAtStart)
    {
        return ShuffleWith(list, lockedElementsAtStart, [](int minInclusive, int maxExclusive) {
            return eng::Random::Range(minInclusive, maxExclusive);
        });
    }

    // The same shuffle drawing from the given generator, so the outcome is
    // fixed by the generator's sequence.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list, eng::RandomGenerator& random,
                                   int lockedElementsAtStart)
    {
        return ShuffleWith(list, lockedElementsAtStart, [&random](int minInclusive, int maxExclusive) {
            return random.Range(minInclusive, maxExclusive);
        });
    }

private:
    template <class T, class Draw>
    static std::vector<T>& ShuffleWith(std::vector<T>& list, int lockedElementsAtStart, Draw draw)
    {
        const int count = static_cast<int>(list.size());
        for (int i = lockedElementsAtStart < 0 ? 0 : lockedElementsAtStart; i < count; ++i) {
            const int j = draw(i, count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
        return list;
    }
};

}  // namespace Core
