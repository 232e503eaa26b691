/*
 * Fills the text component on its game object with the localized text for its key, once, in Start.
 * The text comes from the table set on this component or else from the current client's remote
 * configuration, passes through Transform for the wanted letter case, and is written to a Text or
 * a TextRenderer. Nothing here refreshes it when a newer configuration arrives later.
 */
#include "game/sdk/OrlentaLocalizationText.h"

#include "game/sdk/Orlenta.h"
#include "game/sdk/OrlentaLocalization.h"
#include "game/sdk/OrlentaRemoteConfig.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextGenerator.h"
#include "eng/ui/TextRenderer.h"

namespace Services {

namespace {

constexpr const char* kChannel = "Lumeno";

// Maps one code point to exactly one, so a letter whose capital form needs two, such as 0xDF
// (sharp s), comes back unchanged. Code points outside the tested ranges also pass through.
char32_t ToUpper(char32_t c)
{
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {  // Latin-1, not the division sign
        return c - 0x20;
    }
    // The capital of this letter lies outside Latin-1; subtracting 0x20 would give 0xDF, the sharp
    // s.
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs, upper first
        // In these two stretches the capital is the odd number, elsewhere in the block the even
        // one: 0x13A becomes 0x139, while 0x101 becomes 0x100.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool even = c % 2 == 0;
        if (c == 0x131) {
            return U'I';  // dotless i
        }
        // Two of these would be damaged by the pair rule below: 0x149 would turn into 0x148 and
        // 0x17F into 0x17E.
        if (c == 0x138 || c == 0x149 || c == 0x17F) {
            return c;  // kra, n preceded by apostrophe, long s
        }
        return oddUpper ? (even ? c - 1 : c) : (even ? c : c - 1);
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {  // Greek, not the final sigma
        return c - 0x20;
    }
    // Both small sigmas share the capital 0x3A3; the plain offset would give 0x3A2, which is no
    // letter.
    if (c == 0x3C2) {
        return 0x3A3;
    }
    // Greek vowels with tonos.
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    if (c >= 0x430 && c <= 0x44F) {  // Cyrillic
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    return c;
}

// The reverse of ToUpper, except where two small letters share a capital: 0x3A3 gives the ordinary
// sigma 0x3C3, never the final one.
char32_t ToLower(char32_t c)
{
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {  // Latin-1, not the multiplication sign
        return c + 0x20;
    }
    // Has to come before the block test below, whose pair rule would turn 0x178 into 0x179.
    if (c == 0x178) {
        return 0xFF;
    }
    if (c >= 0x100 && c <= 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool even = c % 2 == 0;
        // The pair rule would make 0x130 the dotless 0x131, so it is sent to a plain "i" here; the
        // other three have no partner next to them.
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) {
            return c == 0x130 ? U'i' : c;  // capital I with dot above
        }
        return oddUpper ? (even ? c : c + 1) : (even ? c + 1 : c);
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) {
        return c + 0x20;
    }
    if (c == 0x386) {
        return 0x3AC;
    }
    if (c >= 0x388 && c <= 0x38A) {
        return c + 0x25;
    }
    if (c == 0x38C) {
        return 0x3CC;
    }
    if (c == 0x38E || c == 0x38F) {
        return c + 0x3F;
    }
    if (c >= 0x410 && c <= 0x42F) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

}  // namespace

std::string OrlentaLocalizationText::Transform(std::string_view text, TextTransformation how)
{
    // AsIs returns the bytes untouched, without decoding and encoding them again.
    if (how == TextTransformation::AsIs) {
        return std::string(text);
    }
    std::u32string codepoints;
    eng::TextGenerator::Decode(text, codepoints);
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : codepoints) {
        eng::TextGenerator::AppendUtf8(how == TextTransformation::ToUpper ? ToUpper(c) : ToLower(c), out);
    }
    return out;
}

void OrlentaLocalizationText::Start()
{
    // A component assigned before Start is kept. Otherwise Text is looked for first, and
    // TextRenderer only when there is no Text.
    if (m_text.Get() == nullptr && m_worldText.Get() == nullptr) {
        m_text = gameObject().GetComponent<eng::Text>();
        if (m_text.Get() == nullptr) {
            m_worldText = gameObject().GetComponent<eng::TextRenderer>();
        }
    }
    const OrlentaLocalization* table = localization;
    if (table == nullptr) {
        if (const Orlenta* client = Orlenta::Current()) {
            table = &client->RemoteConfig().Localization();
        }
    }
    // Without a table, or with a key the table lacks, the result is empty and replaces whatever
    // text the component showed before.
    const std::string localized =
        Transform(table != nullptr ? table->GetLocalizedText(key) : std::string(), textTransformation);
    if (eng::Text* shown = m_text.Get()) {
        shown->text = localized;
    } else if (eng::TextRenderer* world = m_worldText.Get()) {
        world->text = localized;
    } else {
        eng::LogError(kChannel, "No Text component attached!!");
    }
}

}  // namespace Services
