/*
 * Turns numbers into short display text with a suffix for each power of a thousand. Tier finds the
 * power, SuffixForTier names it, and GetNumberWithSuffix scales the number, rounds it and joins
 * the two. Coin amounts are floored first and take that path only above 9999.
 */
#include "game/core/NumberParsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Core {

namespace {

// Counts the full groups of three digits: 45000 has a floored logarithm of 4, and 4 / 3 cut to an
// integer gives tier 1. For 1500000 it is 6 / 3, so tier 2.
int Tier(double num)
{
    float log = 0.0f;
    if (num < static_cast<double>(std::numeric_limits<float>::max())) {
        log = std::floor(std::log10(static_cast<float>(num))) / 3.0f;
    } else {
        log = static_cast<float>(std::floor(std::log10(num)) / 3.0);
    }
    // Written as a negation so that NaN ends up here too, along with zero, negative numbers and
    // those below 10.
    if (!(log > 0.0f)) {
        return 0;
    }
    // The cap keeps infinity from reaching the integer conversion, which would be undefined.
    return static_cast<int>(std::min(log, 1000.0f));
}

std::string FixedText(double value, int decimals)
{
    // The largest double has 309 digits before the point, so sign, point, 15 decimals and
    // terminator still fit.
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.*f", std::clamp(decimals, 0, 15), value);
    return buffer;
}

std::string FloatText(float value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string NumberParsing::SuffixForTier(int tier)
{
    static constexpr std::array<std::string_view, 11> kNamed = {"",   "K",  "M",  "B",  "T", "AA",
                                                                "AB", "AC", "AD", "AE", "AF"};
    if (tier < 0) {
        return "";
    }
    if (tier < static_cast<int>(kNamed.size())) {
        return std::string(kNamed[static_cast<std::size_t>(tier)]);
    }
    // Past the named list the suffix is a pair of parts: tier 25 gives small 24 % 10 = 4 and big
    // 24 / 10 = 2. A tier beyond the big parts has no suffix.
    const int small = (tier - 1) % 10;
    const int big = (tier - 1) / 10;
    if (big >= static_cast<int>(BIG_SUFFIX.size())) {
        return "";
    }
    return std::string(SMALL_SUFFIX[static_cast<std::size_t>(small)]) +
           std::string(BIG_SUFFIX[static_cast<std::size_t>(big)]);
}

std::string NumberParsing::GetNumberWithSuffix(double num, int maxPrecision, bool useSpace, float suffixSize,
                                               RoundingType rounding)
{
    const int tier = Tier(num);
    std::string suffix = SuffixForTier(tier);
    if (!suffix.empty()) {
        // A size of -1 means no size tag. The space is put in afterwards, so it stays outside the
        // tag.
        if (suffixSize != -1.0f) {
            suffix = "<size=" + FloatText(suffixSize) + ">" + suffix + "</size>";
        }
        if (useSpace) {
            suffix.insert(suffix.begin(), ' ');
        }
    }

    double value = num / std::pow(10.0, 3.0 * tier);
    // Rounding to three decimals removes the noise of the division, which could otherwise push the
    // rounding up or down below to the wrong step.
    value = std::nearbyint(value * 1000.0) / 1000.0;
    // Negative numbers become 0 here. NaN passes through and is caught by the next check.
    value = std::max(value, 0.0);
    if (!std::isfinite(value)) {
        value = 0.0;
    }

    // The fewer digits before the point, the more decimals: with a precision of 2 and default
    // rounding, 1234 gives "1.23K", 12345 gives "12.3K" and 123456 gives "123K". Numbers up to 100
    // are shown without decimals.
    if (num > 100 && value < 10) {
        const float scale = std::pow(10.0f, static_cast<float>(maxPrecision));
        if (rounding == RoundingType::Up) {
            value = std::ceil(static_cast<float>(value) * scale) / scale;
        } else if (rounding == RoundingType::Down) {
            value = std::floor(static_cast<float>(value) * scale) / scale;
        }
        return FixedText(value, maxPrecision) + suffix;
    }
    if (num > 100 && value < 100) {
        if (rounding == RoundingType::Up) {
            value = std::ceil(value * 10.0) / 10.0;
        } else if (rounding == RoundingType::Down) {
            value = std::floor(value * 10.0) / 10.0;
        }
        return FixedText(value, 1) + suffix;
    }
    if (rounding == RoundingType::Up) {
        value = std::ceil(value);
    } else if (rounding == RoundingType::Down) {
        value = std::floor(value);
    }
    return FixedText(value, 0) + suffix;
}

std::string NumberParsing::GetNumberWithSuffix(float num, int maxPrecision, bool useSpace, float suffixSize,
                                               bool /*smallSuffix*/, RoundingType rounding)
{
    return GetNumberWithSuffix(static_cast<double>(num), maxPrecision, useSpace, suffixSize, rounding);
}

std::string NumberParsing::ParseNumberForCoinsAmount(double amount)
{
    const double whole = std::floor(amount);
    if (whole > 9999) {
        return GetNumberWithSuffix(whole, 1, false, -1.0f, RoundingType::Default);
    }
    if (!std::isfinite(whole)) {
        return "0";
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), whole, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // to_chars writes a small "e". With 15 digits of precision and larger positive amounts already
    // handled above, only big negative amounts get an exponent, such as "-1E+20".
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

}  // namespace Core
