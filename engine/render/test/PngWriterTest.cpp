/*
 * Tests the PNG writer by reading its output back with a small decoder built on zlib, so the
 * encoder is not checked against itself. Decode walks the chunks, gathers the compressed data and
 * inflates it into rows, which the tests then compare byte by byte. The second test covers refused
 * input and failed writes, where an existing file must stay as it was and the log must give the
 * cause.
 */
#include "eng/core/Log.h"
#include "eng/render/PngWriter.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads four bytes with the highest first, the order PNG uses. Each byte is widened before the
// shift, so the top one cannot run into the sign bit of an int. The caller makes sure that at + 3
// is inside b.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// Walks the chunks, checks every CRC, and inflates the picture rows.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows;  // filter byte plus width * 4 per row
    // One mismatch turns this false for good; later chunks that match cannot set it back.
    bool crcOk = true;
    bool ended = false;
};

Decoded Decode(const std::vector<std::uint8_t>& png)
{
    Decoded d;
    std::vector<std::uint8_t> packed;
    // The chunks begin after the 8-byte PNG signature.
    std::size_t at = 8;
    // A chunk is 12 bytes longer than its data: 4 for the length, 4 for the type and 4 for the
    // CRC. With fewer than 12 left there is no further chunk.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = U32(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = png.data() + at + 8;
        // The CRC covers the type and the data but not the length field, so it starts at at + 4
        // and runs for length + 4 bytes.
        uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, length + 4);
        d.crcOk = d.crcOk && crc == U32(png, at + 8 + length);
        if (type == "IHDR") {
            d.width = static_cast<int>(U32(png, at + 8));
            d.height = static_cast<int>(U32(png, at + 12));
            EXPECT_EQ(data[8], 8);  // bit depth
            EXPECT_EQ(data[9], 6);  // RGBA
        } else if (type == "IDAT") {
            // A picture may be split over several IDAT chunks that form one zlib stream, so the
            // pieces are joined before inflating.
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            d.ended = true;
        }
        at += 12 + length;
    }
    // uncompress needs the full output size beforehand. A 3 x 2 picture gives 2 * (3 * 4 + 1) = 26
    // bytes.
    uLongf size = static_cast<uLongf>(d.height) * (static_cast<uLongf>(d.width) * 4 + 1);
    d.rows.resize(size);
    EXPECT_EQ(uncompress(d.rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    return d;
}

TEST(PngWriterTest, EncodesRowsTopFirstWithValidChunks)
{
    // Two rows of three pixels, the lowest row first (as read back from GL).
    std::vector<std::uint8_t> rgba;
    // Red tells the pixels apart: 0, 40, 80 in the first row and 120, 160, 200 in the second, all
    // within a byte.
    for (int i = 0; i < 6; ++i) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, 200, 255});
    }
    for (bool bottomUp : {true, false}) {
        const Decoded d = Decode(eng::PngWriter::Encode(rgba, 3, 2, bottomUp));
        ASSERT_EQ(d.width, 3);
        ASSERT_EQ(d.height, 2);
        EXPECT_TRUE(d.crcOk);
        EXPECT_TRUE(d.ended);
        EXPECT_EQ(d.rows[0], 0);  // no filter
        // The first stored row is the top of the picture.
        EXPECT_EQ(d.rows[1], bottomUp ? 120 : 0) << bottomUp;
        // A stored row takes 13 bytes, a filter byte and three pixels of 4, so 13 + 1 is the red
        // of the second row's first pixel.
        EXPECT_EQ(d.rows[13 + 1], bottomUp ? 0 : 120) << bottomUp;
    }
}

TEST(PngWriterTest, RefusesBadInputAndKeepsTheOldFileOnAFailedWrite)
{
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    // 16 bytes are exactly a 2 x 2 picture; 3 x 2 would need 24.
    std::vector<std::uint8_t> rgba(4 * 4, 255);
    EXPECT_TRUE(eng::PngWriter::Encode(rgba, 3, 2, true).empty());
    EXPECT_TRUE(eng::PngWriter::Encode(rgba, 0, 0, true).empty());
    EXPECT_TRUE(log.Contains("cannot encode"));

    pbtest::TempDir dir;
    const auto path = dir / "shot.png";
    ASSERT_TRUE(eng::PngWriter::Write(path, rgba, 2, 2, true));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(Decode(bytes).width, 2);
    // 3 x 3 would need 36 bytes. The refusal has to come before the file is replaced, so its size
    // stays the same.
    EXPECT_FALSE(eng::PngWriter::Write(path, rgba, 3, 3, true));
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
    // Each failure names its real reason.
    EXPECT_FALSE(eng::PngWriter::Write(dir / "missing" / "shot.png", rgba, 2, 2, true));
    EXPECT_TRUE(log.Contains("shot.png: No such file or directory"));
    EXPECT_FALSE(eng::PngWriter::Write(dir.Path(), rgba, 2, 2, true));
    EXPECT_TRUE(log.Contains("it is a folder"));
    // "Success" is the text for error number 0, so finding it would mean that a failure was
    // reported without its cause.
    EXPECT_FALSE(log.Contains("Success"));
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
