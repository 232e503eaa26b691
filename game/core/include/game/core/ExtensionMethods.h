#pragma once

#include "game/core/Axis3.h"

#include "eng/physics/LayerMask.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Fizzwick {

// General helpers on masks, numbers, texts, vectors and lists.
class ExtensionMethods {
public:
    // Whether the mask has the bit of the layer, the layer taken modulo 32.
    static bool ContainsLayer(eng::LayerMask mask, int layer);

    // min <= number < max.
    static bool IsRange(int number, int min, int max);
    // Bit i set for each true element i (up to 32 elements).
    static int GetBitmask(const std::vector<bool>& booleans);
    // Bits 0 to 8 of the mask.
    static std::vector<bool> GetBooleanMask(int mask);
    // Bit `value` (0 to 30) of the mask.
    static bool MaskContains(int mask, int value);
    // num * num for num of 1 or more, else 0.
    static int TriangleNumber(int num);
    // "Level" -> "Level 1"; "Level9" -> "Level10"; "Pot007" -> "Pot008": the
    // trailing number is read, as many characters as its decimal form has are
    // cut from the end, and the number plus one is appended.
    static std::string IncrementEndNumber(std::string_view text);
    // Decimal digits, least significant first; empty for 0 and negatives.
    static std::vector<int> ToArray(std::int64_t number);

    static glm::vec3 ToVector3(Axis3 axis);
    // Each component clamped to [min, max].
    static glm::vec3 Clamp(const glm::vec3& vector, float min, float max);
    // Strictly between min and max on all three axes.
    static bool IsInRange(const glm::vec3& vector, const glm::vec3& min, const glm::vec3& max);
    // Every component differs by less than tolerance.
    static bool EqualsVector(const glm::vec3& vector, const glm::vec3& other, float tolerance);
    // The component-wise mean; zero for no positions.
    static glm::vec3 MidPoint(const std::vector<glm::vec3>& positions);
    // The square root of the sum of the squared segment lengths of the path.
    static float GetDistance(const std::vector<glm::vec3>& path);

    template <class T>
    static std::vector<T> Concat(const std::vector<T>& x, const std::vector<T>& y)
    {
        std::vector<T> result(x);
        result.insert(result.end(), y.begin(), y.end());
        return result;
    }
    template <class T>
    static bool ContainsAny(const std::vector<T>& list, const std::vector<T>& values)
    {
        return std::any_of(list.begin(), list.end(), [&](const T& element) {
            return std::find(values.begin(), values.end(), element) != values.end();
        });
    }
    // A copy without the element at index (unchanged for an index outside it).
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& array, std::size_t index)
    {
        std::vector<T> result(array);
        if (index < result.size()) {
            result.erase(result.begin() + static_cast<std::ptrdiff_t>(index));
        }
        return result;
    }
    template <class T>
    static void Swap(std::vector<T>& list, std::size_t index1, std::size_t index2)
    {
        std::swap(list.at(index1), list.at(index2));
    }
};

}  // namespace Fizzwick
