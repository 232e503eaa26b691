/*
 * Finds and caches a font for each language, backed by a default font. FontFor shortens the
 * language to its key, tries that key's paths in order and settles for the default if none loads.
 * The setters raise m_version when the choice may have changed, so users can compare it and fetch
 * their font again.
 */
#include "eng/ui/FontLibrary.h"

#include "eng/core/Log.h"
#include "eng/ui/Font.h"

#include <filesystem>

namespace eng {

namespace {

std::string LanguageKey(std::string_view language)
{
    // "pt-BR" becomes "pt"; without a separator the position is npos and the whole string is kept.
    const auto dash = language.find_first_of("-_");
    return std::string(language.substr(0, dash));
}

}  // namespace

FontLibrary::FontLibrary()
{
    m_defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    m_defaultBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::vector<std::string> devanagari{
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"};
    const std::vector<std::string> arabic{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"};
    const std::vector<std::string> cjk{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                       "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    for (const char* l : {"hi", "mr", "ne"}) {
        m_paths[l] = devanagari;
    }
    for (const char* l : {"ar", "fa", "ur"}) {
        m_paths[l] = arabic;
    }
    for (const char* l : {"ja", "ko", "zh"}) {
        m_paths[l] = cjk;
    }
}

FontLibrary& FontLibrary::Main()
{
    static FontLibrary library;
    return library;
}

void FontLibrary::SetLanguageFonts(std::string language, std::vector<std::string> paths)
{
    const std::string key = LanguageKey(language);
    m_paths[key] = std::move(paths);
    m_loaded.erase(key);
    ++m_version;
}

void FontLibrary::SetDefaultFont(std::string path, std::string boldPath)
{
    m_defaultPath = std::move(path);
    m_defaultBoldPath = std::move(boldPath);
    m_default.reset();
    m_defaultFailed = false;
    // Cached language fonts may hold the old default as their fallback, or be it.
    m_loaded.clear();
    ++m_version;
}

void FontLibrary::SetLanguage(std::string language)
{
    if (language != m_language) {
        m_language = std::move(language);
        ++m_version;
    }
}

std::shared_ptr<Font> FontLibrary::DefaultFont()
{
    // A failed load is remembered, so it is not repeated until SetDefaultFont clears the flag.
    if (!m_default && !m_defaultFailed) {
        m_default = Font::Load(m_defaultPath, m_defaultBoldPath);
        m_defaultFailed = !m_default;
    }
    return m_default;
}

std::shared_ptr<Font> FontLibrary::FontFor(std::string_view language)
{
    const std::string key = LanguageKey(language.empty() ? std::string_view(m_language) : language);
    if (auto it = m_loaded.find(key); it != m_loaded.end()) {
        return it->second;
    }
    std::shared_ptr<Font> font;
    if (auto it = m_paths.find(key); it != m_paths.end()) {
        for (const std::string& path : it->second) {
            std::error_code ec;
            // With an error code this does not throw; a path that cannot be checked counts as
            // absent.
            if (std::filesystem::exists(path, ec)) {
                font = Font::Load(path);
                if (font) {
                    font->AddFallback(DefaultFont());
                    break;
                }
            }
        }
        if (!font) {
            LogWarning("ui",
                       Str("no font file for language '", key, "' is installed; using the default font"));
        }
    }
    if (!font) {
        font = DefaultFont();
    }
    // The default is cached here as well, even when null, so the warning is not repeated on each
    // call.
    m_loaded[key] = font;
    return font;
}

}  // namespace eng
