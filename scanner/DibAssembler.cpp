/*
 * Collects the frames a scanner delivers and packs them into one bottom-up device-independent
 * bitmap. For each frame, beginFrame checks the declared parameters and how the frame fits the
 * frames before it, add appends raw bytes within the declared size or the cap, and endFrame counts
 * the whole lines received. dib builds the header, palette and pixel rows, but only once complete
 * reports a whole picture. Every refusal raises ScanDataError carrying a SANE status number.
 * Three-pass pictures are put together from separate Red, Green and Blue frames according to their
 * format.
 */
#include "scanner/DibAssembler.h"

#include "imaging/codecs/Limits.h"

#include <sane/sane.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Faults in the structure of the delivered data are reported as a SANE I/O error; refusals of
// format, depth or size use their own statuses where they are raised.
[[noreturn]] void fail(const char* what) {
    throw ScanDataError(SANE_STATUS_IO_ERROR, what);
}

// Only packed RGB frames carry three samples per pixel; grey frames and each single-colour frame
// carry one.
int channelsOf(ScanFrame f) {
    return f == ScanFrame::Rgb ? 3 : 1;
}

// A sample of row `x` in channel `c` of a frame, scaled to 8 bits.
int sample(const std::uint8_t* row, const ScanParameters& p, int x, int c) {
    const int channels = channelsOf(p.format);
    // Samples are stored channel by channel within each pixel, so pixel 2 of an RGB frame, channel
    // 1, is sample index 2*3+1 = 7.
    const std::int64_t index = std::int64_t(x) * channels + c;
    switch (p.depth) {
        case 1:
            // Bits run from the most significant end: index 10 is byte 10>>3 = 1, shifted right by
            // 7-2 = 5; any set bit becomes 255.
            return (row[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
        case 8:
            return row[index];
        default: {
            // Any other depth is 16, since beginFrame admits only 1, 8 and 16; memcpy reads the
            // sample in machine byte order without an unaligned access, and only its high byte is
            // kept.
            std::uint16_t v;
            std::memcpy(&v, row + index * 2, 2);
            return v >> 8;
        }
    }
}

// Bitmap header fields are written little-endian whatever the machine's byte order.
void put16(QByteArray& a, qsizetype at, int v) {
    qToLittleEndian<std::uint16_t>(std::uint16_t(v), a.data() + at);
}
void put32(QByteArray& a, qsizetype at, std::uint32_t v) {
    qToLittleEndian<std::uint32_t>(v, a.data() + at);
}

}  // namespace

void DibAssembler::beginFrame(const ScanParameters& p) {
    // Frames may not overlap, and once a picture is complete no further frame is accepted.
    if (open_) fail("frame not ended");
    if (complete()) fail("frame after the last one");
    // The format is checked as a number because the value comes straight from the device and may
    // lie outside the enum.
    const int format = int(p.format);
    if (format < 0 || format > 4) throw ScanDataError(SANE_STATUS_UNSUPPORTED, "frame format");
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        throw ScanDataError(SANE_STATUS_UNSUPPORTED, "depth");
    // -1 is the only non-positive line count allowed: it marks a frame whose length is unknown.
    if (p.pixelsPerLine <= 0 || p.bytesPerLine <= 0 || (p.lines <= 0 && p.lines != -1))
        fail("size");
    // Bytes needed per line, rounded up to whole bytes: 1000 RGB pixels at depth 1 need (3000+7)/8
    // = 375.
    const std::int64_t needed =
        (std::int64_t(p.pixelsPerLine) * channelsOf(p.format) * p.depth + 7) / 8;
    if (p.bytesPerLine < needed) fail("bytes per line");
    // The limits are checked before any storage is reserved; a frame of unknown length is checked
    // again in endFrame once its line count is known.
    if (p.pixelsPerLine > 65535 ||
        (p.lines > 0 &&
         (p.lines > 65535 || std::int64_t(p.pixelsPerLine) * p.lines > codecs::kMaxPixels)))
        throw ScanDataError(SANE_STATUS_NO_MEM, "picture too large");
    // A declared frame larger than the cap is refused before any of it is read.
    if (p.lines > 0 && std::int64_t(p.bytesPerLine) * p.lines > cap_)
        throw ScanDataError(SANE_STATUS_NO_MEM, "frame too large");
    const bool single = p.format == ScanFrame::Gray || p.format == ScanFrame::Rgb;
    // A later frame must be Red, Green or Blue, must not repeat an earlier colour or follow a Gray
    // or Rgb frame, and must match the first frame's width and depth.
    if (!frames_.empty()) {
        const ScanParameters& first = frames_.front().p;
        // Only single-colour frames follow one another, each colour once, all of one size.
        if (single) fail("frame kind");
        for (const Frame& f : frames_)
            if (f.p.format == p.format || f.p.format == ScanFrame::Gray ||
                f.p.format == ScanFrame::Rgb)
                fail("frame kind");
        if (first.pixelsPerLine != p.pixelsPerLine || first.depth != p.depth) fail("frame size");
    }
    Frame f;
    f.p = p;
    // Storage is reserved only for a declared length, which the cap check above has already
    // bounded.
    if (p.lines > 0) f.bytes.reserve(std::size_t(p.bytesPerLine) * std::size_t(p.lines));
    frames_.push_back(std::move(f));
    open_ = true;
}

void DibAssembler::add(const std::uint8_t* data, std::size_t size) {
    if (!open_) fail("data outside a frame");
    Frame& f = frames_.back();
    // A declared length is an exact ceiling; a frame of unknown length may grow up to the cap.
    const std::int64_t limit = f.p.lines > 0 ? std::int64_t(f.p.bytesPerLine) * f.p.lines : cap_;
    // Going past a declared size is a device fault (I/O error), while going past the cap is
    // reported as out of memory.
    if (std::int64_t(f.bytes.size()) + std::int64_t(size) > limit) {
        if (f.p.lines > 0) fail("more data than declared");
        throw ScanDataError(SANE_STATUS_NO_MEM, "frame too large");
    }
    f.bytes.insert(f.bytes.end(), data, data + size);
}

void DibAssembler::endFrame() {
    if (!open_) fail("no frame");
    open_ = false;
    Frame& f = frames_.back();
    // A frame that ends early keeps the lines it has; a part line is dropped.
    f.lines = int(std::int64_t(f.bytes.size()) / f.p.bytesPerLine);
    // For example, 1000 bytes at 300 bytes per line give 3 lines, and the last 100 bytes are
    // ignored; less than one whole line is an error.
    if (f.lines == 0) fail("empty frame");
    // Repeats the size limits of beginFrame for frames whose length was unknown when they began.
    if (f.lines > 65535 || std::int64_t(f.p.pixelsPerLine) * f.lines > codecs::kMaxPixels)
        throw ScanDataError(SANE_STATUS_NO_MEM, "picture too large");
}

// A first frame that is Gray or Rgb is a picture on its own; a three-pass picture needs three
// frames, and beginFrame makes sure their colours differ.
bool DibAssembler::complete() const {
    if (frames_.empty() || open_) return false;
    const ScanFrame first = frames_.front().p.format;
    if (first == ScanFrame::Gray || first == ScanFrame::Rgb) return true;
    return frames_.size() == 3;
}

QByteArray DibAssembler::dib() const {
    if (!complete()) fail("incomplete picture");
    const ScanParameters& p = frames_.front().p;
    const bool grey = p.format == ScanFrame::Gray;
    const bool lineArt = grey && p.depth == 1;
    // 1-bit grey becomes a 1-bit bitmap and other grey becomes 8 bits; all colour input, 1-bit and
    // 16-bit RGB included, becomes 24 bits.
    const int bits = lineArt ? 1 : grey ? 8 : 24;
    const int width = p.pixelsPerLine;
    int height = frames_.front().lines;
    // Frames of a three-pass scan may end at different lengths; the picture keeps the shortest.
    for (const Frame& f : frames_) height = std::min(height, f.lines);
    // Each row is padded to a multiple of 4 bytes: 10 pixels at 24 bits need 30 bytes and are
    // stored in 32.
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    const int colours = lineArt ? 2 : grey ? 256 : 0;
    // Pixel data follows the 40-byte header and the palette of 2 or 256 four-byte entries; 24-bit
    // pictures have no palette.
    const qsizetype offset = 40 + 4 * qsizetype(colours);
    // Header fields that are not written stay zero, which means no compression and no resolution.
    QByteArray dib(offset + stride * height, '\0');
    put32(dib, 0, 40);
    put32(dib, 4, std::uint32_t(width));
    // A positive height marks the rows as stored bottom-up.
    put32(dib, 8, std::uint32_t(height));
    put16(dib, 12, 1);
    put16(dib, 14, bits);
    put32(dib, 20, std::uint32_t(stride * height));
    // Colour table: black to white; line art uses entries 0 (black) and 1 (white).
    for (int i = 0; i < colours; ++i) {
        // Line-art entries are 0 and 255; grey entry i has the value i on all three colour bytes.
        const int v = lineArt ? i * 255 : i;
        char* e = dib.data() + 40 + 4 * i;
        e[0] = e[1] = e[2] = char(v);
    }
    // The frames of a three-pass scan by colour; a single frame serves all.
    const Frame* byColour[3] = {&frames_[0], &frames_[0], &frames_[0]};
    // Each three-pass frame goes into slot format minus Red, so Red is slot 0, Green slot 1 and
    // Blue slot 2.
    if (!grey && p.format != ScanFrame::Rgb)
        for (const Frame& f : frames_) byColour[int(f.p.format) - int(ScanFrame::Red)] = &f;
    auto* out = reinterpret_cast<std::uint8_t*>(dib.data()) + offset;
    for (int y = 0; y < height; ++y) {
        // Scanned line y is written to bitmap row height-1-y, so the first line scanned ends up
        // last in memory.
        std::uint8_t* row = out + stride * (height - 1 - y);
        if (lineArt) {
            // A set bit of the device is black; in the bitmap it is entry 0.
            const std::uint8_t* src = frames_[0].bytes.data() + std::size_t(p.bytesPerLine) * y;
            const int whole = width / 8;
            for (int i = 0; i < whole; ++i) row[i] = std::uint8_t(~src[i]);
            if (width % 8) {
                // Padding bits past the width are cleared: a width of 10 leaves 2 bits in the last
                // byte, and the low byte of keep is 0xC0.
                const int keep = 0xFF << (8 - width % 8);
                row[whole] = std::uint8_t(~src[whole] & keep);
            }
        } else if (grey) {
            const std::uint8_t* src = frames_[0].bytes.data() + std::size_t(p.bytesPerLine) * y;
            // Grey samples of 8 or 16 bits become one byte per pixel.
            for (int x = 0; x < width; ++x) row[x] = std::uint8_t(sample(src, p, x, 0));
        } else {
            for (int c = 0; c < 3; ++c) {
                const Frame& f = *byColour[c];
                const std::uint8_t* src = f.bytes.data() + std::size_t(f.p.bytesPerLine) * y;
                // An Rgb frame supplies channel c itself; a single-colour frame has only channel
                // 0.
                const int channel = f.p.format == ScanFrame::Rgb ? c : 0;
                // Bitmap pixels are stored blue, green, red, so channel c goes to byte 2-c of the
                // pixel.
                for (int x = 0; x < width; ++x)
                    row[x * 3 + 2 - c] = std::uint8_t(sample(src, f.p, x, channel));
            }
        }
    }
    return dib;
}
