#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Font;

// Which font file draws which language, and the current language. The
// defaults use Debian's font packages: DejaVu Sans for Latin, Cyrillic and
// Greek (and as the fallback of every other font); Noto Sans Devanagari
// ("hi", "mr", "ne") and Noto Sans Arabic ("ar", "fa", "ur") from
// fonts-noto-core; for "ja", "ko" and "zh" Noto Sans CJK (fonts-noto-cjk)
// or else Droid Sans Fallback (fonts-droid-fallback). A language whose
// font file is missing uses the default font, logged once. Languages are
// codes like "en" or "zh-Hans"; the part before '-' chooses the font.
// Main thread only.
class FontLibrary {
public:
    FontLibrary();
    static FontLibrary& Main();

    // Candidate files for a language, first existing one wins.
    void SetLanguageFonts(std::string language, std::vector<std::string> paths);
    void SetDefaultFont(std::string path, std::string boldPath = {});

    void SetLanguage(std::string language);
    const std::string& language() const { return m_language; }
    // Changes whenever the language or a font choice changes (texts redo their layout).
    std::uint32_t version() const { return m_version; }

    // The font of a language (empty: the current language); null only when
    // not even the default font opens.
    std::shared_ptr<Font> FontFor(std::string_view language = {});
    std::shared_ptr<Font> DefaultFont();
    // The file the default font is read from.
    const std::string& defaultPath() const { return m_defaultPath; }

private:
    std::string m_language = "en";
    std::string m_defaultPath;
    std::string m_defaultBoldPath;
    std::unordered_map<std::string, std::vector<std::string>> m_paths;
    std::unordered_map<std::string, std::shared_ptr<Font>> m_loaded;  // by language key
    std::shared_ptr<Font> m_default;
    bool m_defaultFailed = false;
    std::uint32_t m_version = 1;
};

}  // namespace eng
