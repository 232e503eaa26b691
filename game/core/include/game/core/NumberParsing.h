#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Core {

// Amounts as short texts with a magnitude suffix: K, M, B, T, AA to AF, then
// generated two-letter suffixes (tier 11 "D", 12 "uD", ... 100 "nN"; none
// from tier 101). Numbers use "." as the decimal separator.
class NumberParsing {
public:
    enum class RoundingType { Default = 0, Up = 1, Down = 2 };

    static constexpr std::array<std::string_view, 10> SMALL_SUFFIX = {"",  "u", "d", "t", "q",
                                                                      "Q", "s", "S", "o", "n"};
    static constexpr std::array<std::string_view, 10> BIG_SUFFIX = {"",  "D", "V", "T", "q",
                                                                    "Q", "s", "S", "O", "N"};

    // suffixSize -1 leaves the suffix bare, other values wrap it in
    // "<size=...>...</size>"; useSpace puts one space before the suffix.
    // Above 100: maxPrecision decimals while the scaled value is below 10,
    // one decimal below 100, none from 100; at 100 or less, no decimals.
    static std::string GetNumberWithSuffix(double num, int maxPrecision, bool useSpace, float suffixSize,
                                           RoundingType rounding);
    // The double form of the same value; smallSuffix is not used.
    static std::string GetNumberWithSuffix(float num, int maxPrecision, bool useSpace, float suffixSize,
                                           bool smallSuffix, RoundingType rounding);
    // Rounds down to a whole number; above 9999 "12.3K"-style, else the plain number.
    static std::string ParseNumberForCoinsAmount(double amount);

    // The suffix of a tier (tier 0 none).
    static std::string SuffixForTier(int tier);
};

}  // namespace Core
