/*
 * Small helpers for bit masks, integer ranges, numbered names, digits and vectors. They work on
 * their arguments alone and share no state, so they can be called in any order. The mask helpers
 * treat bit i as flag i, which lets GetBitmask and GetBooleanMask convert in opposite directions.
 * The range tests differ in how they treat their bounds, so check the bounds before swapping one
 * for another.
 */
#include "game/core/ExtensionMethods.h"

#include <cmath>
#include <cstddef>

namespace Fizzwick {

bool ExtensionMethods::ContainsLayer(eng::LayerMask mask, int layer)
{
    // Masking with 31 keeps the shift count in range: layer 32 tests bit 0 and layer -1 tests bit
    // 31, where an unmasked shift could be undefined.
    return (mask & (eng::LayerMask{1} << (static_cast<unsigned>(layer) & 31u))) != 0;
}

bool ExtensionMethods::IsRange(int number, int min, int max)
{
    // The lower bound is included and the upper one is not: with min 0 and max 5, 0 passes and 5
    // fails.
    return min <= number && number < max;
}

int ExtensionMethods::GetBitmask(const std::vector<bool>& booleans)
{
    std::uint32_t mask = 0;
    // Element i sets bit i, so {true, false, true} gives 1 + 4 = 5. Elements past the 32nd are
    // ignored, since they have no bit to go to.
    for (std::size_t i = 0; i < booleans.size() && i < 32; ++i) {
        if (booleans[i]) {
            mask |= std::uint32_t{1} << i;
        }
    }
    return static_cast<int>(mask);
}

std::vector<bool> ExtensionMethods::GetBooleanMask(int mask)
{
    // The result has nine entries whatever the mask: 5 sets entries 0 and 2, and bits 9 and up are
    // dropped. A round trip through GetBitmask therefore keeps nine flags at most.
    std::vector<bool> result(9);
    for (int i = 0; i < 9; ++i) {
        result[static_cast<std::size_t>(i)] = (mask & (1 << i)) != 0;
    }
    return result;
}

bool ExtensionMethods::MaskContains(int mask, int value)
{
    // The value is a bit index, not a mask: mask 5 contains 0 and 2 but not 1. Indexes outside 0
    // to 30 return false before the shift, which keeps the shift valid and away from the sign bit.
    return value >= 0 && value <= 30 && (mask & (1 << value)) != 0;
}

int ExtensionMethods::TriangleNumber(int num)
{
    return num >= 1 ? num * num : 0;
}

// Splits off the trailing digits, adds one and joins the parts again: "Level 9" keeps "Level " and
// becomes "Level 10". Text that does not end in a digit, including empty text, gets " 1" appended.
std::string ExtensionMethods::IncrementEndNumber(std::string_view text)
{
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') {
        --start;
    }
    if (start == text.size()) {
        return std::string(text) + " 1";
    }
    long long number = 0;
    for (std::size_t i = start; i < text.size() && number < 100'000'000'000'000LL; ++i) {
        number = number * 10 + (text[i] - '0');
    }
    const std::string digits = std::to_string(number);
    const std::size_t cut = std::min(digits.size(), text.size());
    return std::string(text.substr(0, text.size() - cut)) + std::to_string(number + 1);
}

// Digits come out with the lowest first, so 120 gives {0, 2, 1}. Zero and negative numbers give an
// empty list, because the loop needs a positive number to start.
std::vector<int> ExtensionMethods::ToArray(std::int64_t number)
{
    std::vector<int> digits;
    while (number > 0) {
        digits.push_back(static_cast<int>(number % 10));
        number /= 10;
    }
    return digits;
}

glm::vec3 ExtensionMethods::ToVector3(Axis3 axis)
{
    switch (axis) {
        case Axis3::X:
            return {1.0f, 0.0f, 0.0f};
        case Axis3::Z:
            return {0.0f, 0.0f, 1.0f};
        case Axis3::Y:
            // Y leaves the switch and shares the final return, which also catches a value outside
            // the enum.
            break;
    }
    return {0.0f, 1.0f, 0.0f};
}

glm::vec3 ExtensionMethods::Clamp(const glm::vec3& vector, float min, float max)
{
    // Each component is limited on its own, so the direction of the vector can change. std::clamp
    // requires min not to exceed max.
    return {std::clamp(vector.x, min, max), std::clamp(vector.y, min, max), std::clamp(vector.z, min, max)};
}

bool ExtensionMethods::IsInRange(const glm::vec3& vector, const glm::vec3& min, const glm::vec3& max)
{
    // Both bounds are exclusive on each axis, so a point on a face of the box counts as outside.
    return vector.x > min.x && vector.x < max.x && vector.y > min.y && vector.y < max.y && vector.z > min.z &&
           vector.z < max.z;
}

bool ExtensionMethods::EqualsVector(const glm::vec3& vector, const glm::vec3& other, float tolerance)
{
    // The tolerance applies per axis, not to the distance between the points. The comparison is
    // strict, so a tolerance of 0 rejects even identical vectors.
    return std::fabs(vector.x - other.x) < tolerance && std::fabs(vector.y - other.y) < tolerance &&
           std::fabs(vector.z - other.z) < tolerance;
}

glm::vec3 ExtensionMethods::MidPoint(const std::vector<glm::vec3>& positions)
{
    glm::vec3 sum(0.0f);
    for (const glm::vec3& position : positions) {
        sum += position;
    }
    // An empty list returns the zero vector and so avoids a division by zero.
    return positions.empty() ? sum : sum / static_cast<float>(positions.size());
}

float ExtensionMethods::GetDistance(const std::vector<glm::vec3>& path)
{
    float squared = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const glm::vec3 d = path[i] - path[i - 1];
        squared += d.x * d.x + d.y * d.y + d.z * d.z;
    }
    return std::sqrt(squared);
}

}  // namespace Fizzwick
