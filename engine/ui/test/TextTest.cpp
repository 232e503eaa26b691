/*
 * Checks text from measuring to drawing: a generator turns a string and settings into lines, caret
 * positions and glyph quads, and the Text component feeds such a layout into a mesh and into the
 * layout system. The fixture holds one font, one settings object and one generator; tests alter
 * the settings and call Generate again, after which the accessors describe the latest text.
 * Expected sizes are mostly derived from measured widths and font metrics rather than fixed pixel
 * counts. The last test covers what happens when font files cannot be loaded.
 */
#include "UiFixture.h"

#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/Font.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextGenerator.h"
#include "eng/ui/UiMesh.h"

namespace {

// The settings hold a raw font pointer, so the shared pointer kept here must stay alive as long as
// they are used.
class TextTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        font = eng::FontLibrary::Main().DefaultFont();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // font.
        ASSERT_TRUE(font) << "DejaVu Sans (fonts-dejavu-core) is needed";
        settings.font = font.get();
        settings.fontSize = 20;
    }
    float Width(const std::string& s) { return gen.PreferredWidth(s, settings); }
    std::shared_ptr<eng::Font> font;
    eng::TextSettings settings;
    eng::TextGenerator gen;
};

TEST_F(TextTest, MeasuresAndWrapsAtSpacesAndLineBreaks)
{
    const float hello = Width("Hello");
    EXPECT_GT(hello, 30.0f);
    EXPECT_LT(hello, 80.0f);
    // The width of a space is taken as the difference between " a" and "a", which avoids measuring
    // a space on its own.
    EXPECT_NEAR(Width("Hello Hello"), 2 * hello + Width(" a") - Width("a"), 2.0f);
    EXPECT_GT(gen.PreferredWidth("Hello",
                                 [&] {
                                     auto s = settings;
                                     s.fontSize = 40;
                                     return s;
                                 }()),
              1.9f * hello);

    // Two words and a space fit into 2.5 word widths, three words do not, so five words split 2 +
    // 2 + 1.
    settings.extents = {hello * 2.5f, 1000};
    gen.Generate("Hello Hello Hello Hello Hello", settings);
    ASSERT_EQ(gen.lines().size(), 3u);  // two words per line
    for (const auto& line : gen.lines()) {
        EXPECT_LE(line.width, settings.extents.x);
    }
    const float lineHeight = font->GetMetrics(20, false).lineHeight;
    EXPECT_FLOAT_EQ(gen.height(), 3 * lineHeight);
    // A word longer than the line breaks inside; a line break always breaks.
    settings.extents.x = hello * 0.5f;
    gen.Generate("Hello", settings);
    EXPECT_GE(gen.lines().size(), 2u);
    settings.extents.x = 1000;
    // The empty line between the two breaks counts as a line of its own.
    gen.Generate("a\n\nb", settings);
    EXPECT_EQ(gen.lines().size(), 3u);
    // Truncation drops the lines below the box.
    settings.extents = {hello * 2.5f, lineHeight * 2 + 1};
    // Two line heights plus one pixel leave no room for the third line. It is dropped and reported
    // through overflowed(); with truncate off the same box keeps all three.
    gen.Generate("Hello Hello Hello Hello Hello", settings);
    EXPECT_EQ(gen.lines().size(), 2u);
    EXPECT_TRUE(gen.overflowed());
    settings.truncate = false;
    gen.Generate("Hello Hello Hello Hello Hello", settings);
    EXPECT_EQ(gen.lines().size(), 3u);
}

// caretX holds the pen position before each character and one more after the last, so front and
// back give both ends of the line. For a text 20 wide in the 300 wide box, the centre case would
// start at 140 and the right case at 280.
TEST_F(TextTest, AlignmentPlacesLinesInTheBox)
{
    settings.extents = {300, 200};
    const float w = Width("Hi");
    struct Case {
        eng::TextAnchor anchor;
        float penX;
    };
    for (const Case& c :
         {Case{eng::TextAnchor::UpperLeft, 0}, Case{eng::TextAnchor::MiddleCenter, (300 - w) / 2},
          Case{eng::TextAnchor::LowerRight, 300 - w}}) {
        settings.alignment = c.anchor;
        gen.Generate("Hi", settings);
        ASSERT_EQ(gen.lines().size(), 1u);
        EXPECT_NEAR(gen.caretX().front(), c.penX, 0.01f);
        EXPECT_NEAR(gen.caretX().back(), c.penX + w, 0.5f);
    }
    const auto m = font->GetMetrics(20, false);
    settings.alignment = eng::TextAnchor::UpperLeft;
    gen.Generate("Hi", settings);
    // Heights are measured up from the bottom of the box: the first baseline is one ascent below
    // the top at 200. Aligned to the bottom, a single line has its top at lineHeight, so the
    // baseline is lineHeight - ascent.
    EXPECT_NEAR(gen.lines()[0].baseline, 200 - m.ascent, 0.01f);
    settings.alignment = eng::TextAnchor::LowerLeft;
    gen.Generate("Hi", settings);
    EXPECT_NEAR(gen.lines()[0].baseline, m.lineHeight - m.ascent, 0.01f);
    EXPECT_FALSE(gen.glyphs().empty());
    EXPECT_NE(gen.glyphs()[0].texture, nullptr);
}

// Recognised tags change the style and take no room. When tags are stripped, <i> is not
// recognised, so both it and its closing tag stay, while </size> goes even though its opening tag,
// with an unreadable size, is kept as text.
TEST_F(TextTest, RichTextSubsetAndItsSwitch)
{
    const float plain = Width("Bold");
    EXPECT_GT(Width("<b>Bold</b>"), plain);
    EXPECT_NEAR(Width("<size=40>Bold</size>"),
                gen.PreferredWidth("Bold",
                                   [&] {
                                       auto s = settings;
                                       s.fontSize = 40;
                                       return s;
                                   }()),
                0.5f);
    settings.extents = {500, 500};
    gen.Generate("a<color=#FF000080>b</color><color=blue>c</color>", settings);
    ASSERT_EQ(gen.glyphs().size(), 3u);
    EXPECT_EQ(gen.glyphs()[0].color, eng::Color::White());
    // The last two hex digits are alpha: 0x80 is 128 of 255.
    EXPECT_EQ(gen.glyphs()[1].color, eng::Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(gen.glyphs()[2].color, eng::Color::Blue());
    // Unknown or broken opening tags stay as text (closing tags are taken);
    // with rich text off every tag does.
    EXPECT_EQ(eng::TextGenerator::StripRichText("<b>x</b> <i>y</i> <size=big>z</size> <color=#12>w</color>"),
              "x <i>y</i> <size=big>z <color=#12>w");
    EXPECT_NEAR(Width("a<b></b>b"), Width("ab"), 0.5f);
    settings.richText = false;
    EXPECT_GT(Width("a<b></b>b"), Width("ab") + 10);
    // Broken UTF-8 shows replacement characters instead of failing.
    std::u32string cps;
    // 0xC3 opens a two-byte sequence, but the parenthesis cannot continue it, so only the lead
    // byte is replaced and the parenthesis survives. The last two bytes begin a three-byte
    // sequence cut off by the end, and together become one replacement character.
    eng::TextGenerator::Decode("a\xC3(\xE2\x82", cps);
    EXPECT_EQ(cps, (std::u32string{U'a', 0xFFFD, U'(', 0xFFFD}));
}

TEST_F(TextTest, TextComponentBestFitOutlineAndLayoutSize)
{
    auto& rt = Element("Label", {0, 0}, {200, 40});
    auto& text = rt.gameObject().AddComponent<eng::Text>();
    text.text = "Play again";
    text.fontSize = 60;
    EXPECT_EQ(text.resolvedFontSize(), 60);
    // Best fit searches between the minimum and maximum size instead of using fontSize. The result
    // must fit the 200 x 40 box even though horizontal overflow is allowed.
    text.bestFit = true;
    text.bestFitMinSize = 8;
    text.bestFitMaxSize = 60;
    text.horizontalOverflow = eng::Text::HorizontalOverflow::Overflow;
    const int fitted = text.resolvedFontSize();
    EXPECT_LT(fitted, 40);
    EXPECT_GT(fitted, 10);
    EXPECT_LE(text.Layout().width(), 200.0f);

    eng::UiMesh mesh;
    text.PopulateMesh(mesh);
    // Each quad has four vertices.
    const std::size_t plainQuads = mesh.vertices().size() / 4;
    EXPECT_EQ(plainQuads, 9u);  // the space draws nothing
    text.outlineWidth = 2;
    mesh.Clear();
    text.PopulateMesh(mesh);
    // The outline adds four quads per glyph to the glyph's own, 9 * 5 = 45 in all. The first
    // vertex is black because outline quads come first and so lie beneath the letters.
    EXPECT_EQ(mesh.vertices().size() / 4, plainQuads * 5);
    EXPECT_EQ(mesh.vertices()[0].color, eng::Color::Black());

    // A content size fitter takes the text's preferred size.
    text.bestFit = false;
    text.fontSize = 20;
    auto& fitter = rt.gameObject().AddComponent<eng::ContentSizeFitter>();
    fitter.horizontalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rt.size().x, gen.PreferredWidth("Play again", settings));
    EXPECT_FLOAT_EQ(rt.size().y, std::ceil(font->GetMetrics(20, false).lineHeight));
}

TEST_F(TextTest, MissingFontsAreLoggedAndFallBack)
{
    // The capture must exist before the first load, since it is searched for messages logged from
    // here on.
    eng::LogCapture capture;
    EXPECT_EQ(eng::Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(capture.Contains("/nonexistent/font.ttf"));
    // A library of its own keeps the made-up language out of the shared one.
    eng::FontLibrary library;
    library.SetLanguageFonts("xx", {"/nonexistent/xx.ttf"});
    // The region is set aside, so "xx-YY" finds the fonts registered for "xx"; as their file
    // cannot be loaded, the default font is returned instead of null.
    auto f = library.FontFor("xx-YY");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->path(), library.DefaultFont()->path());
    EXPECT_TRUE(capture.Contains("'xx'"));
    // The default font draws Latin, Cyrillic and Greek.
    for (char32_t c : {U'A', U'Ж', U'Ω'}) {
        EXPECT_TRUE(f->HasGlyph(c));
    }
}

}  // namespace
