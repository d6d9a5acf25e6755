#pragma once
// The largest picture the readers accept, and what a number of input bytes can produce at
// most. Readers compare a declared size with these before allocating it, so memory follows
// the bytes present, never a header's claim alone.

#include <QString>
#include <cstdint>

namespace codecs {

// 2^28 pixels: 16384 x 16384.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

// The largest uncompressed picture file: 32 bits per pixel plus headers and a colour table.
constexpr std::int64_t kMaxPictureBytes = 4 * kMaxPixels + 64 * 1024;

// libjpeg keeps the coefficients of the whole picture for progressive and other
// multi-scan files, whatever the output scale (128 bytes a block): at most this much,
// enough for a 64-megapixel colour picture with the usual halved chroma.
constexpr std::int64_t kMaxCoefficientBytes = std::int64_t(192) << 20;

// The most a reduced decode may hold of the full-size picture (interlaced PNG pictures
// need all their passes at once).
constexpr std::int64_t kMaxDecodeBytes = std::int64_t(192) << 20;

// A tighter limit on the sides of the pictures decoded on this thread while it lives
// (previews): the decoders refuse larger ones from their headers, before any pixel is
// allocated. 0 is no limit.
class ScopedSideLimit {
public:
    explicit ScopedSideLimit(int maxSide);
    ~ScopedSideLimit();
    ScopedSideLimit(const ScopedSideLimit&) = delete;
    ScopedSideLimit& operator=(const ScopedSideLimit&) = delete;

private:
    int previous_;
};
int SideLimit();
// The reason to refuse a picture of this size with, when a side exceeds the limit of this
// thread; empty otherwise.
QString SideLimitExceeded(std::int64_t width, std::int64_t height);
// The largest decoded bytes (32 bits a pixel plus headers) a picture within the side
// limit of this thread can need; kMaxPictureBytes without a limit.
std::int64_t MaxPictureBytes();

// Deflate expands at most 1032 to 1 (a 258-byte match in two bits); the slack covers the
// stream's header and a final partial block.
constexpr std::int64_t MaxInflated(std::int64_t compressedBytes) {
    return compressedBytes < 0 ? 0 : 1032 * compressedBytes + 1024;
}

}  // namespace codecs
