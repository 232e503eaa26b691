/*
 * Turns a UTF-8 string with optional style tags into positioned glyph quads, line records and
 * caret stops, in a box whose y axis points up. Generate drives it: Parse decodes, styles and
 * measures the characters, shaping joins some into runs, lines are broken in reading order, then
 * OrderLine gives each line its drawing order. The member buffers hold one layout at a time, so
 * AddGlyphs must follow the Generate it is meant to draw. The measuring calls run Generate too and
 * overwrite that layout.
 */
#include "eng/ui/TextGenerator.h"

#include "eng/ui/Font.h"
#include "eng/ui/UiMesh.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

// TagAt needs room left in the buffer when it meets the '>', so the longest tag it accepts is 31
// characters.
constexpr std::size_t kMaxTagLength = 32;
constexpr int kMaxNesting = 16;

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

bool IsJoiner(char32_t c)
{
    // Zero-width non-joiner and joiner. ShapeRuns keeps them inside a run, because they change how
    // the letters beside them connect.
    return c == 0x200C || c == 0x200D;
}

// Spaces and punctuation: they take the direction of the letters around them.
bool IsNeutral(char32_t c)
{
    if (c < 0x80) {
        // ASCII digits count as letters here, so a number has a direction of its own and can
        // settle that of a paragraph.
        return !((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
    }
    return (c >= 0x2000 && c <= 0x206F) || c == 0x060C || c == 0x061B || c == 0x061F || c == 0x06D4 ||
           c == 0x0964 || c == 0x0965;
}

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c)
{
    return c >= 0x2E80 && c <= 0xFFEF;
}

// Takes exactly 6 digits (no alpha) or 8 (with alpha), without the '#'. The colour is left
// untouched on failure.
bool ParseHex(std::string_view hex, Color& out)
{
    if (hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    unsigned int value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit, so "12zz56" parses as 0x12.
    // Comparing the end pointer rejects such partial matches.
    if (ec != std::errc() || end != hex.data() + hex.size()) {
        return false;
    }
    out = hex.size() == 6 ? Color::FromHex(value) : Color::FromHexWithAlpha(value);
    return true;
}

// Accepts '#' followed by hex digits, or one of the names below in lower case. A text starting
// with '#' never falls through to the names.
bool ParseColor(std::string_view v, Color& out)
{
    if (!v.empty() && v.front() == '#') {
        return ParseHex(v.substr(1), out);
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", Color::White()},         {"black", Color::Black()},    {"red", Color::Red()},
        {"green", Color::Green()},         {"blue", Color::Blue()},      {"grey", Color::Grey()},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    for (const auto& n : kNames) {
        if (v == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// The tag state at one point of the text. Colours and sizes are stacks whose top entry applies,
// and depth 0 means the base setting. Bold needs no values, so a count is enough: in
// "<b><b>x</b>y</b>" the y is still bold.
struct Style {
    std::array<Color, kMaxNesting> colors{};
    std::array<int, kMaxNesting> sizes{};
    int colorDepth = 0;
    int sizeDepth = 0;
    int bold = 0;
};

// Applies a tag (the text between '<' and '>'); false when it is not one.
bool ApplyTag(std::string_view tag, Style& st)
{
    if (tag == "b") {
        ++st.bold;
        return true;
    }
    if (tag == "/b") {
        // The clamp lets a closing tag without an opening one pass as a tag: it disappears from
        // the text and changes nothing.
        st.bold = std::max(0, st.bold - 1);
        return true;
    }
    if (tag == "/color") {
        st.colorDepth = std::max(0, st.colorDepth - 1);
        return true;
    }
    if (tag == "/size") {
        st.sizeDepth = std::max(0, st.sizeDepth - 1);
        return true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        // The depth is tested before the push, as the arrays have kMaxNesting fixed slots and the
        // index would run past them.
        if (!ParseColor(tag.substr(6), c) || st.colorDepth >= kMaxNesting) {
            return false;
        }
        st.colors[static_cast<std::size_t>(st.colorDepth++)] = c;
        return true;
    }
    if (tag.starts_with("size=")) {
        const std::string_view v = tag.substr(5);
        int size = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // Requires the whole value to be a positive integer, so "12px", "0" and "-3" are refused.
        // The size is absolute and does not scale with the base font size.
        if (ec != std::errc() || end != v.data() + v.size() || size <= 0 || st.sizeDepth >= kMaxNesting) {
            return false;
        }
        st.sizes[static_cast<std::size_t>(st.sizeDepth++)] = size;
        return true;
    }
    return false;
}

// The tag starting at i (a '<'), as ASCII, or empty.
std::string_view TagAt(const std::u32string& cps, std::size_t i, std::array<char, kMaxTagLength>& buffer,
                       std::size_t& end)
{
    std::size_t n = 0;
    for (std::size_t j = i + 1; j < cps.size() && n < kMaxTagLength; ++j) {
        if (cps[j] == U'>') {
            end = j;
            return {buffer.data(), n};
        }
        // A second '<' ends the attempt, so in "a < b <b>" the first bracket stays text and the
        // real tag is still found when the caller reaches it.
        if (cps[j] > 0x7F || cps[j] == U'<') {
            return {};
        }
        buffer[n++] = static_cast<char>(cps[j]);
    }
    return {};
}

}  // namespace

// Converts UTF-8 to code points and puts U+FFFD where bytes do not decode, so bad input gives
// visible marks instead of failing. Example: E2 82 AC has a three-byte lead giving 2, then (2 <<
// 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
void TextGenerator::Decode(std::string_view text, std::u32string& out)
{
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte or an invalid lead byte costs one replacement character,
            // and decoding goes on at the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, so the loop below cannot read past the
        // end of the text.
        if (i + static_cast<std::size_t>(extra) >= n) {
            out.push_back(0xFFFD);  // cut short at the end
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogates and values beyond the Unicode range are refused even when the byte pattern is
        // right. Stepping one byte, not the whole sequence, lets a valid character that follows a
        // broken lead byte survive.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// The inverse of Decode for one code point. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2
// and 0x80 | 0x2C give E2 82 AC.
void TextGenerator::AppendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Uses the same tag functions as Parse and keeps a running Style, so a tag refused for its value
// or its nesting depth stays in the result just as it stays on screen.
std::string TextGenerator::StripRichText(std::string_view text)
{
    std::u32string cps;
    Decode(text, cps);
    std::string out;
    Style st;
    std::array<char, kMaxTagLength> buffer{};
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'<') {
            std::size_t end = 0;
            const std::string_view tag = TagAt(cps, i, buffer, end);
            if (!tag.empty() && ApplyTag(tag, st)) {
                i = end;
                continue;
            }
        }
        AppendUtf8(cps[i], out);
    }
    return out;
}

// Fills m_chars with one entry for each visible character or newline, so indices into it count
// neither tags nor carriage returns. Advances are set here first, and ShapeRuns then replaces
// those of shaped characters.
void TextGenerator::Parse(std::string_view text, const TextSettings& s)
{
    Decode(text, m_codepoints);
    m_chars.clear();
    Style st;
    std::array<char, kMaxTagLength> buffer{};
    for (std::size_t i = 0; i < m_codepoints.size(); ++i) {
        const char32_t cp = m_codepoints[i];
        if (s.richText && cp == U'<') {
            std::size_t end = 0;
            const std::string_view tag = TagAt(m_codepoints, i, buffer, end);
            if (!tag.empty() && ApplyTag(tag, st)) {
                i = end;
                continue;
            }
        }
        // Dropped so that "\r\n" acts as a single newline.
        if (cp == U'\r') {
            continue;
        }
        // A colour tag replaces the base colour but takes on its alpha, so fading the whole text
        // also fades the tagged parts.
        Char c{cp, st.sizeDepth > 0 ? st.sizes[static_cast<std::size_t>(st.sizeDepth - 1)] : s.fontSize,
               s.bold || st.bold > 0,
               st.colorDepth > 0
                   ? st.colors[static_cast<std::size_t>(st.colorDepth - 1)] * Color(1, 1, 1, s.color.a)
                   : s.color,
               0.0f};
        if (cp != U'\n' && s.font != nullptr) {
            c.advance = s.font->GetGlyph(cp, c.size, c.bold, false).advance;
            if (!m_chars.empty()) {
                const Char& prev = m_chars.back();
                // Kerning is defined for a pair in one size and weight, so it is skipped across a
                // style change or a newline. It goes into the previous character's advance, which
                // moves the current one closer or further away.
                if (prev.size == c.size && prev.bold == c.bold && prev.codepoint != U'\n') {
                    m_chars.back().advance += s.font->Kerning(prev.codepoint, cp, c.size, c.bold);
                }
            }
        }
        m_chars.push_back(c);
    }
    ShapeRuns(s);
    MarkParagraphs();
}

// Collects the code points of the run whose head is at the given index. It reads head.run, so that
// must be set first. The view refers to m_runText and is overwritten by the next call.
std::u32string_view TextGenerator::RunText(int first)
{
    const Char& head = m_chars[static_cast<std::size_t>(first)];
    m_runText.clear();
    for (int i = first; i < first + head.run; ++i) {
        m_runText.push_back(m_chars[static_cast<std::size_t>(i)].codepoint);
    }
    return m_runText;
}

// Groups neighbouring characters of a script that needs shaping, so the font can measure and draw
// them as one piece. The head carries the length and the full advance; the others get run -1 and
// advance 0. Summing advances over a line therefore still gives the right width, and a run of 0
// means a character drawn by itself.
void TextGenerator::ShapeRuns(const TextSettings& s)
{
    if (s.font == nullptr) {
        return;
    }
    const std::size_t n = m_chars.size();
    std::size_t i = 0;
    while (i < n) {
        Char& head = m_chars[i];
        head.script = Font::ScriptOf(head.codepoint);
        if (head.script == ShapedScript::None) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n) {
            const Char& c = m_chars[end];
            // Colour is compared too because the run becomes one quad, which has one colour.
            const bool sameStyle = c.size == head.size && c.bold == head.bold && c.color == head.color;
            if (!sameStyle || (Font::ScriptOf(c.codepoint) != head.script && !IsJoiner(c.codepoint))) {
                break;
            }
            ++end;
        }
        // Must come before RunText below, which takes the number of characters from it.
        head.run = static_cast<int>(end - i);
        for (std::size_t j = i + 1; j < end; ++j) {
            m_chars[j].run = -1;
            m_chars[j].script = head.script;
            m_chars[j].advance = 0.0f;
        }
        head.advance =
            s.font->GetRun(RunText(static_cast<int>(i)), head.script, head.size, head.bold, false).advance;
        i = end;
    }
}

// Gives each newline-separated paragraph the direction of its first character that is not neutral.
// It runs on the whole text before line breaking, so a wrapped line keeps its paragraph's
// direction whatever it begins with. Without such a character the paragraph is left-to-right.
void TextGenerator::MarkParagraphs()
{
    std::size_t start = 0;
    while (start < m_chars.size()) {
        std::size_t end = start;
        bool rtl = false;
        bool decided = false;
        for (; end < m_chars.size() && m_chars[end].codepoint != U'\n'; ++end) {
            const char32_t c = m_chars[end].codepoint;
            if (!decided && !IsNeutral(c)) {
                rtl = Font::IsRightToLeft(c);
                decided = true;
            }
        }
        for (std::size_t i = start; i < end && i < m_chars.size(); ++i) {
            m_chars[i].rtlParagraph = rtl;
        }
        // Steps over the newline, which keeps its default direction and is not placed on a line.
        start = end + 1;
    }
}

// Fills m_visual with the character indices of [first, end) from left to right, and m_levels with
// their levels in reading order. Take a right-to-left paragraph with letters A B, a space, then
// Latin c d: the levels are 1 1 1 2 2. Reversing level 2 gives 0 1 2 4 3, and reversing level 1
// and up gives 3 4 2 1 0, so "cd" still reads forwards to the left of the space.
void TextGenerator::OrderLine(int first, int end, bool rtl)
{
    // Levels: right-to-left letters 1; left-to-right ones 0, or 2 inside a
    // right-to-left paragraph; neutrals take the level of the letters on both
    // sides when those agree, else the paragraph's.
    const int count = end - first;
    m_levels.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    const std::uint8_t paragraph = rtl ? 1 : 0;
    const std::uint8_t ltrLevel = rtl ? 2 : 0;
    // Leaves isRtl alone for a neutral. The scans below depend on this: when they reach the edge
    // of the line, before and after still hold the paragraph's direction.
    auto strong = [&](int i, bool& isRtl) {
        const char32_t c = m_chars[static_cast<std::size_t>(i)].codepoint;
        if (IsNeutral(c)) {
            return false;
        }
        isRtl = Font::IsRightToLeft(c);
        return true;
    };
    for (int k = 0; k < count; ++k) {
        bool isRtl = false;
        if (strong(first + k, isRtl)) {
            m_levels[static_cast<std::size_t>(k)] = isRtl ? 1 : ltrLevel;
            continue;
        }
        bool before = rtl;
        bool after = rtl;
        for (int j = k - 1; j >= 0; --j) {
            if (strong(first + j, before)) {
                break;
            }
        }
        for (int j = k + 1; j < count; ++j) {
            if (strong(first + j, after)) {
                break;
            }
        }
        m_levels[static_cast<std::size_t>(k)] = before == after ? (before ? 1 : ltrLevel) : paragraph;
    }
    m_visual.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::uint8_t highest = 0;
    for (int k = 0; k < count; ++k) {
        m_visual[static_cast<std::size_t>(k)] = first + k;
        highest = std::max(highest, m_levels[static_cast<std::size_t>(k)]);
    }
    // From the highest level down to the lowest odd one, reverse every
    // stretch at that level or above.
    for (int level = highest; level >= 1; --level) {
        int k = 0;
        while (k < count) {
            // Levels are stored in reading order, while stretches are sought in the order reached
            // so far, hence the lookup through m_visual.
            if (m_levels[static_cast<std::size_t>(m_visual[static_cast<std::size_t>(k)] - first)] < level) {
                ++k;
                continue;
            }
            int stop = k;
            while (stop < count &&
                   m_levels[static_cast<std::size_t>(m_visual[static_cast<std::size_t>(stop)] - first)] >=
                       level) {
                ++stop;
            }
            std::reverse(m_visual.begin() + k, m_visual.begin() + stop);
            k = stop;
        }
    }
}

// Replaces the whole stored layout. Without a font it ends empty, with no lines and no caret
// stops. With one, at least one line is formed, even for empty text. lineSpacing must not be zero,
// since the baseline step divides by it. Width and height describe the full text, also when
// truncation then drops lines.
void TextGenerator::Generate(std::string_view text, const TextSettings& s)
{
    m_glyphs.clear();
    m_lines.clear();
    m_caretX.clear();
    m_width = m_height = 0.0f;
    m_overflowed = false;
    if (s.font == nullptr) {
        return;
    }
    Parse(text, s);
    const float maxWidth = s.extents.x;
    // A box width of zero or less means no limit: nothing wraps and no line counts as too wide.
    const bool wrap = s.wrap && maxWidth > 0.0f;

    // Break into lines: [first, first + count) characters, newline excluded.
    const int total = static_cast<int>(m_chars.size());
    int lineStart = 0;
    float lineWidth = 0.0f;
    int lastBreak = -1;  // index of the first character after a break opportunity
    // Closes the line [lineStart, end) and starts the next at the given index, which skips the
    // newline for a hard break and equals end for a wrap. Trailing spaces stay in charCount, so
    // the caret can reach them, but not in the width, so they affect neither alignment nor
    // overflow.
    auto endLine = [&](int end, int next) {
        TextLine line;
        line.firstChar = lineStart;
        line.charCount = end - lineStart;
        float w = 0.0f;
        float trimmed = 0.0f;
        for (int i = lineStart; i < end; ++i) {
            w += m_chars[static_cast<std::size_t>(i)].advance;
            if (!IsSpace(m_chars[static_cast<std::size_t>(i)].codepoint)) {
                trimmed = w;
            }
        }
        line.width = trimmed;
        m_lines.push_back(line);
        lineStart = next;
        lineWidth = 0.0f;
        lastBreak = -1;
    };
    for (int i = 0; i < total; ++i) {
        const Char& c = m_chars[static_cast<std::size_t>(i)];
        if (c.codepoint == U'\n') {
            endLine(i, i + 1);
            continue;
        }
        // Spaces do not trigger a wrap and may hang past the edge. Continuation characters of a
        // shaped run do not either: the head already carries the run's full advance. The last
        // condition keeps at least one character on a line, so a box narrower than a glyph still
        // makes progress.
        if (wrap && c.run >= 0 && !IsSpace(c.codepoint) && lineWidth + c.advance > maxWidth + 0.01f &&
            i > lineStart) {
            // With 10-wide characters and a width of 50, "abc def" reaches 50 after the d, and the
            // e would make 60. The last break is 4, so the line is [0, 4) with trimmed width 30,
            // and the d is counted again as 10 on the new line. No break can lie among the moved
            // characters, as lastBreak was the latest one.
            if (lastBreak > lineStart && lastBreak <= i) {
                // Re-run the characters after the break on the next line.
                const int from = lastBreak;
                endLine(from, from);
                for (int j = from; j < i; ++j) {
                    lineWidth += m_chars[static_cast<std::size_t>(j)].advance;
                }
            } else {
                // No break opportunity on this line, so a long word is cut in front of the
                // character that does not fit.
                endLine(i, i);
            }
        }
        lineWidth += c.advance;
        if (IsSpace(c.codepoint) || BreaksAnywhere(c.codepoint)) {
            // The break falls after the space, which stays at the end of its line. The branch
            // below also allows one in front of a character such as an ideograph that follows a
            // Latin word.
            lastBreak = i + 1;
        } else if (i + 1 < total && BreaksAnywhere(m_chars[static_cast<std::size_t>(i + 1)].codepoint)) {
            lastBreak = i + 1;
        }
    }
    // Closes the last line even when it is empty, so text ending in a newline gets a blank line
    // for the caret.
    endLine(total, total);

    // Heights and the block.
    std::vector<float>& ascents = m_caretX;  // scratch until the caret pass
    ascents.clear();
    for (TextLine& line : m_lines) {
        float height = 0.0f;
        float ascent = 0.0f;
        // A blank line has no characters to measure, so the base size and weight give its height.
        if (line.charCount == 0) {
            const Font::Metrics m = s.font->GetMetrics(s.fontSize, s.bold);
            height = m.lineHeight;
            ascent = m.ascent;
        }
        for (int i = line.firstChar; i < line.firstChar + line.charCount; ++i) {
            const Char& c = m_chars[static_cast<std::size_t>(i)];
            const Font::Metrics m = s.font->GetMetrics(c.size, c.bold);
            // The tallest character decides, so one larger size tag makes room for the whole line
            // and lowers its baseline.
            height = std::max(height, m.lineHeight);
            ascent = std::max(ascent, m.ascent);
        }
        line.height = height * s.lineSpacing;
        ascents.push_back(ascent);
        m_height += line.height;
        m_width = std::max(m_width, line.width);
        if (maxWidth > 0.0f && line.width > maxWidth + 0.01f) {
            m_overflowed = true;
        }
    }
    std::size_t visible = m_lines.size();
    // Keeps the lines that fit from the top and drops the first one that does not with all after
    // it. If even the first is too tall, nothing is shown.
    if (s.truncate) {
        float used = 0.0f;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (used + m_lines[i].height > s.extents.y + 0.01f) {
                visible = i;
                m_overflowed = true;
                break;
            }
            used += m_lines[i].height;
        }
    }
    float blockHeight = 0.0f;
    for (std::size_t i = 0; i < visible; ++i) {
        blockHeight += m_lines[i].height;
    }
    // Shares the free height according to the alignment. With a box of 100, a block of 40 and a
    // fraction of 0.5, the top is 100 - 60 * 0.5 = 70 and the block covers 70 down to 30.
    const float top = s.extents.y - (s.extents.y - blockHeight) * AnchorRowFraction(s.alignment);
    float y = top;
    for (std::size_t i = 0; i < visible; ++i) {
        TextLine& line = m_lines[i];
        // The space added by lineSpacing is split evenly above and below the text. A natural
        // height of 20 with spacing 1.5 gives 30, so the baseline sits 5 lower than the ascent
        // alone would put it.
        line.baseline = y - ascents[i] - (line.height - line.height / s.lineSpacing) * 0.5f;
        y -= line.height;
    }
    m_lines.resize(visible);

    // Glyphs and caret stops, in drawing order within each line.
    m_caretX.clear();
    for (const TextLine& line : m_lines) {
        const int first = line.firstChar;
        const int last = line.firstChar + line.charCount;
        int end = last;  // trailing spaces do not take part in the order
        while (end > first && IsSpace(m_chars[static_cast<std::size_t>(end - 1)].codepoint)) {
            --end;
        }
        const bool rtl = line.charCount > 0 && m_chars[static_cast<std::size_t>(first)].rtlParagraph;
        OrderLine(first, end, rtl);
        // Uses the trimmed width, so spaces at the end do not push centred or right-aligned text
        // aside.
        const float left = (s.extents.x - line.width) * AnchorColumnFraction(s.alignment);
        float pen = left;
        m_charX.assign(static_cast<std::size_t>(line.charCount), 0.0f);
        for (const int i : m_visual) {
            const Char& c = m_chars[static_cast<std::size_t>(i)];
            m_charX[static_cast<std::size_t>(i - first)] = pen;
            // The head draws the quad of the whole run. Its other characters fall through both
            // branches and add an advance of 0, so the pen ends up right in either direction.
            if (c.run > 0) {
                const Font::Run& r = s.font->GetRun(RunText(i), c.script, c.size, c.bold, s.bitmaps);
                // A glyph without a texture or with an empty quad is not drawn, but the pen still
                // moves past it.
                if (r.texture != nullptr && r.quad.width > 0.0f) {
                    m_glyphs.push_back(
                        {{pen + r.quad.x, line.baseline + r.quad.y, r.quad.width, r.quad.height},
                         r.uv,
                         r.texture,
                         c.color});
                }
            } else if (c.run == 0 && !IsSpace(c.codepoint)) {
                const Font::Glyph& g = s.font->GetGlyph(c.codepoint, c.size, c.bold, s.bitmaps);
                if (g.texture != nullptr && g.quad.width > 0.0f) {
                    m_glyphs.push_back(
                        {{pen + g.quad.x, line.baseline + g.quad.y, g.quad.width, g.quad.height},
                         g.uv,
                         g.texture,
                         c.color});
                }
            }
            pen += c.advance;
        }
        // Trailing spaces go on past the text's end: right for left-to-right lines, left otherwise.
        float trail = rtl ? left : pen;
        for (int i = end; i < last; ++i) {
            const float advance = m_chars[static_cast<std::size_t>(i)].advance;
            m_charX[static_cast<std::size_t>(i - first)] = rtl ? trail - advance : trail;
            trail += rtl ? -advance : advance;
        }
        for (int i = first; i < last; ++i) {
            const Char& c = m_chars[static_cast<std::size_t>(i)];
            // The caret stands where a character begins in reading order: its left edge, or its
            // right edge when its level is odd. Trailing spaces have no level and follow the
            // paragraph.
            const bool rtlChar = i < end ? (m_levels[static_cast<std::size_t>(i - first)] & 1) != 0 : rtl;
            m_caretX.push_back(m_charX[static_cast<std::size_t>(i - first)] + (rtlChar ? c.advance : 0.0f));
        }
        // One stop more than there are characters, for the caret behind the last. Lines of 4 and 3
        // characters thus take 5 + 4 = 9 entries, and finding a line's first stop means adding
        // charCount + 1 over the lines before it.
        m_caretX.push_back(rtl ? trail : std::max(pen, trail));
    }
}

// Appends the stored glyphs to the mesh, moved by the origin. It does not clear the mesh, and it
// lays nothing out.
void TextGenerator::AddGlyphs(UiMesh& mesh, glm::vec2 origin, const Color& outlineColor,
                              float outlineWidth) const
{
    auto emit = [&](glm::vec2 offset, const Color* override) {
        for (const TextGlyph& glyph : m_glyphs) {
            mesh.SetTexture(glyph.texture);
            Color c = glyph.color;
            if (override != nullptr) {
                c = *override;
                // The outline takes on the alpha of its glyph, so it fades together with the text.
                c.a *= glyph.color.a;
            }
            mesh.AddRect({origin.x + glyph.quad.x + offset.x, origin.y + glyph.quad.y + offset.y,
                          glyph.quad.width, glyph.quad.height},
                         glyph.uv, c);
        }
    };
    // The outline is four diagonal copies of the text added before the text itself, so the plain
    // copy lies on top. An outlined glyph costs five quads instead of one.
    if (outlineWidth > 0.0f) {
        const float d = outlineWidth;
        for (glm::vec2 o : {glm::vec2(d, d), glm::vec2(-d, d), glm::vec2(d, -d), glm::vec2(-d, -d)}) {
            emit(o, &outlineColor);
        }
    }
    emit({0.0f, 0.0f}, nullptr);
}

// The width of the longest unwrapped line, rounded up so that a box of that width does not wrap
// the text again. The settings are a copy, so the caller's stay as they are.
float TextGenerator::PreferredWidth(std::string_view text, TextSettings settings)
{
    settings.wrap = false;
    settings.truncate = false;
    settings.bitmaps = false;
    Generate(text, settings);
    return std::ceil(m_width);
}

// Wrapping stays as the caller set it, so extents.x must already hold the final width. The height
// of the box plays no part.
float TextGenerator::PreferredHeight(std::string_view text, TextSettings settings)
{
    settings.truncate = false;
    settings.bitmaps = false;
    Generate(text, settings);
    return std::ceil(m_height);
}

// Binary search for the largest base size at which nothing overflows; it relies on larger text
// never fitting better. From 10 to 40 it tries 25, then 33 if that fits or 17 if not. If no size
// fits, the answer is the minimum. The stored layout is that of the last size tried, so call
// Generate again with the result before drawing.
int TextGenerator::BestFitSize(std::string_view text, TextSettings settings, int minSize, int maxSize)
{
    settings.bitmaps = false;
    // Generate reports text that is too tall only while truncating, so without this the search
    // would look at the width alone.
    settings.truncate = true;
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    int lo = minSize;
    int hi = maxSize;
    int best = minSize;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        settings.fontSize = mid;
        Generate(text, settings);
        if (!m_overflowed) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace eng
