#pragma once

#include <string>
#include <string_view>

namespace Core::Save {

// Typed writes and asserting reads over eng::SettingsStore::Main().
//
// Stored forms: ints and floats as the store's own kinds, bools as the int 1
// or 0, doubles as invariant text (FormatDouble). A write with
// overwriteExistingValue false only seeds a missing key. None of these writes
// flushes: they reach the disk at the next flush of any kind (ForceFlushChanges,
// or a changed write of a PlayerPrefs value object). Main thread only.
class SaveModule {
public:
    static void SaveString(std::string_view key, std::string_view value, bool overwriteExistingValue);
    static void SaveInt(std::string_view key, int value, bool overwriteExistingValue);
    static void SaveFloat(std::string_view key, float value, bool overwriteExistingValue);
    static void SaveDouble(std::string_view key, double value, bool overwriteExistingValue);
    static void SaveBool(std::string_view key, bool value, bool overwriteExistingValue);

    // Each getter first fails the debug assertion when the key is missing,
    // then reads the store's empty value ("", 0, 0.0).
    static std::string GetString(std::string_view key);
    static int GetInt(std::string_view key);
    static float GetFloat(std::string_view key);
    // 0 when the stored text is not a number (logged).
    static double GetDouble(std::string_view key);
    static bool GetBool(std::string_view key);

    static bool HasKey(std::string_view key);
    static void AssertKeyExists(std::string_view key);
    // Removes the key; no flush.
    static void DeleteKey(std::string_view key);
    static void ForceFlushChanges();

    // Invariant text of a double: at most 15 significant digits, "." as the
    // decimal separator, no group separators, exponent form for large and
    // tiny magnitudes ("1E+15", "1E-05"); "NaN", "Infinity", "-Infinity".
    static std::string FormatDouble(double value);
    // Invariant parse accepting surrounding blanks, a leading or trailing sign,
    // parentheses for a negative number, "," group separators before the
    // decimal point and an exponent ("1,5" reads 15). False, with value
    // untouched, for anything else, including non-finite results.
    static bool TryParseDouble(std::string_view text, double& value);
};

}  // namespace Core::Save
