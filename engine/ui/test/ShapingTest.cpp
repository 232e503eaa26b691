#include "eng/core/Log.h"
#include "eng/ui/Font.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Texts in the Noto fonts of fonts-noto-core, laid out in a 400 x 100 box.
class ShapingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"}) {
            if (!std::filesystem::exists(path)) {
                GTEST_SKIP() << path << " (fonts-noto-core) is needed";
            }
        }
        arabic = eng::FontLibrary::Main().FontFor("ar");
        devanagari = eng::FontLibrary::Main().FontFor("hi");
        settings.fontSize = 32;
        settings.extents = {400, 100};
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // The advances of the letters drawn one by one, unjoined.
    float IsolatedWidth(eng::Font& font, const std::string& text)
    {
        std::u32string cps;
        eng::TextGenerator::Decode(text, cps);
        float sum = 0.0f;
        for (char32_t c : cps) {
            sum += font.GetGlyph(c, settings.fontSize, false, false).advance;
        }
        return sum;
    }
    void Lay(eng::Font& font, const std::string& text, eng::TextAnchor alignment)
    {
        settings.font = &font;
        settings.alignment = alignment;
        gen.Generate(text, settings);
    }

    std::shared_ptr<eng::Font> arabic;
    std::shared_ptr<eng::Font> devanagari;
    eng::TextSettings settings;
    eng::TextGenerator gen;
};

const std::string kSalam = "\u0633\u0644\u0627\u0645";  // seen, lam, alef, meem: joined, lam-alef ligature
const std::string kNamaste = "\u0928\u092E\u0938\u094D\u0924\u0947";  // na ma sa virama ta e: a conjunct
const std::string kTwoWords = "\u0645\u0631\u062D\u0628\u0627 \u0633\u0644\u0627\u0645";  // marhaba salam

TEST_F(ShapingTest, ShapedRunsMeasureDifferentlyFromTheirLettersAndDrawAsOneBitmap)
{
    for (const auto& [font, text] :
         {std::pair{arabic.get(), kSalam}, std::pair{devanagari.get(), kNamaste}}) {
        SCOPED_TRACE(text);
        const float shaped = gen.PreferredWidth(text, [&] {
            auto s = settings;
            s.font = font;
            return s;
        }());
        EXPECT_GT(shaped, 10.0f);
        EXPECT_GT(std::abs(shaped - IsolatedWidth(*font, text)), 1.0f);
        Lay(*font, text, eng::TextAnchor::UpperLeft);
        ASSERT_EQ(gen.glyphs().size(), 1u);  // the whole word, shaped
        EXPECT_NEAR(gen.glyphs()[0].quad.width, shaped, 2.0f);
        ASSERT_EQ(gen.lines().size(), 1u);
    }
    // A box narrower than a word moves whole words to new lines; never a part of one.
    settings.extents = {20, 400};
    Lay(*arabic, kTwoWords, eng::TextAnchor::UpperLeft);
    EXPECT_EQ(gen.lines().size(), 2u);
    EXPECT_EQ(gen.glyphs().size(), 2u);
}

TEST_F(ShapingTest, RightToLeftParagraphsRunFromTheRightUnderEitherAlignment)
{
    settings.bitmaps = false;
    struct Case {
        eng::TextAnchor alignment;
        float lineRight;
    };
    Lay(*arabic, kTwoWords, eng::TextAnchor::UpperLeft);
    const float width = gen.lines().at(0).width;
    for (const Case& c : {Case{eng::TextAnchor::UpperLeft, width}, Case{eng::TextAnchor::UpperRight, 400.0f},
                          Case{eng::TextAnchor::UpperCenter, 200.0f + width * 0.5f}}) {
        Lay(*arabic, kTwoWords, c.alignment);
        const auto& caret = gen.caretX();
        ASSERT_EQ(caret.size(), 11u);                          // 10 characters and the end
        EXPECT_NEAR(caret.front(), c.lineRight, 0.5f);         // the first letter starts at the right
        EXPECT_NEAR(caret.back(), c.lineRight - width, 0.5f);  // and the line ends at the left
        EXPECT_LT(caret[6], caret[5]);                         // the second word left of the space
    }

    // Left-to-right words inside keep their order, on the left of the Arabic word before them.
    Lay(*arabic, kSalam + " ab", eng::TextAnchor::UpperLeft);
    const auto& rtl = gen.caretX();
    EXPECT_LT(rtl[5], rtl[6]);  // a before b
    EXPECT_LT(rtl[6], rtl[0]);
    // In a left-to-right paragraph the Arabic word follows the Latin one.
    Lay(*arabic, "ab " + kSalam, eng::TextAnchor::UpperLeft);
    const auto& ltr = gen.caretX();
    EXPECT_NEAR(ltr[0], 0.0f, 0.5f);
    EXPECT_GT(ltr[3], ltr[1]);  // the Arabic word's start (its right edge) after b
}

}  // namespace
