/*
 * Turns RGBA pixels in memory into a PNG and puts it on disk. Encode checks the size, lays the
 * rows out with a filter byte each, compresses them with zlib and wraps the result in chunks.
 * Write calls Encode first, then fills a temporary file next to the target and renames it into
 * place, so a failed write leaves an earlier picture as it was. Failures are logged and reach the
 * caller as an empty vector or false.
 */
#include "eng/render/PngWriter.h"

#include "eng/core/Log.h"

#include <cerrno>

#include <zlib.h>

#include <array>
#include <cstdio>
#include <system_error>

namespace eng {

namespace {

// Most significant byte first, as PNG stores its integers: a width of 640 (0x00000280) becomes 00
// 00 02 80.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
              std::size_t size)
{
    PutU32(out, static_cast<std::uint32_t>(size));
    // An offset rather than a pointer, because the inserts below may reallocate out. It lies after
    // the length, which the CRC must not cover.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + size));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(std::span<const std::uint8_t> rgba, int width, int height,
                                            bool bottomUp)
{
    // The factors are widened before they are multiplied, so a large picture cannot overflow int.
    // A 2x2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        LogError("render",
                 Str("cannot encode a PNG of ", width, "x", height, " from ", rgba.size(), " bytes"));
        return {};
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Each row starts with filter type 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // PNG stores the top row first, so a bottom-up picture of height 3 is read in the order 2,
        // 1, 0.
        const int source = bottomUp ? height - 1 - row : row;
        const std::uint8_t* begin = rgba.data() + static_cast<std::size_t>(source) * stride;
        raw.push_back(0);
        raw.insert(raw.end(), begin, begin + stride);
    }
    // This is the worst case. compress2 takes packedSize as the room available and overwrites it
    // with the bytes used, which is why packed is cut down afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        LogError("render", "zlib cannot compress the PNG picture");
        return {};
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packed.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool PngWriter::Write(const std::filesystem::path& path, std::span<const std::uint8_t> rgba, int width,
                      int height, bool bottomUp)
{
    const std::vector<std::uint8_t> png = Encode(rgba, width, height, bottomUp);
    if (png.empty()) {
        return false;
    }
    std::error_code ec;
    // The reason is named: the system's own text for the failed step.
    const auto fail = [&path](const std::string& reason) {
        LogError("render", Str("cannot write the picture ", path.string(), ": ", reason));
        return false;
    };
    // With an error code passed in, a path that does not exist yet simply counts as no folder
    // instead of throwing.
    if (std::filesystem::is_directory(path, ec)) {
        return fail("it is a folder; give a file name such as shot.png");
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) {
        return fail(std::generic_category().message(errno));
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Copied at once, since fclose may overwrite errno.
    const int writeError = errno;
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    const bool closed = std::fclose(f) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        return fail(std::generic_category().message(!written ? writeError : closeError));
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The text is taken before remove reuses ec and wipes out the reason.
        const std::string reason = ec.message();
        std::filesystem::remove(temporary, ec);
        return fail(reason);
    }
    return true;
}

}  // namespace eng
