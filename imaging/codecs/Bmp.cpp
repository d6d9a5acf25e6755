/*
 * Reads and writes Windows BMP data. readHeader checks the 'BM' signature, parses a 12-byte core
 * header or an info header of 40 bytes or more, and rejects bad depths, colour counts and sizes.
 * layoutOf turns the header into the byte counts of header-plus-table and of pixel data. ReadBmp
 * checks that the data holds all of these bytes, then converts the rows into a QImage of a
 * matching format. WriteBmp emits a file with a 40-byte header and bottom-up rows, uncompressed or
 * with 565 bit fields. Read failures throw Exception carrying a bitmap message.
 */
#include "imaging/codecs/Bmp.h"

#include "imaging/Messages.h"
#include "imaging/codecs/Limits.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/Exception.h"

#include <QtEndian>
#include <cstring>

namespace codecs {
namespace {

// Read failures go through these helpers, so each message begins with the invalid-bitmap text.
[[noreturn]] void invalid() {
    throw Exception(msg::invalidBitmap());
}
[[noreturn]] void invalid(const QString& reason) {
    throw Exception(msg::invalidBitmap(reason));
}
[[noreturn]] void badField(const char* field, const QString& value) {
    invalid(msg::fieldValueInvalid(QString::fromLatin1(field), value));
}
[[noreturn]] void badField(const char* field, std::int64_t value) {
    badField(field, QString::number(value));
}

// A cursor over the data whose reads past the end throw with the offset where the bytes ran out.
platform::ByteCursor cursor(QByteArrayView data) {
    return platform::ByteCursor(data, [](qsizetype at) { invalid(msg::dataEndsAt(at)); });
}

// Header fields widened for checking. width and height are 64-bit so that their product cannot
// overflow, core marks the 12-byte form, and colours is the number of table entries.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;  // height < 0: top-down rows
    int planes = 1, bitCount = 0;
    std::uint32_t compression = 0, sizeImage = 0, clrUsed = 0;
    std::int32_t xppm = 0, yppm = 0;
    bool core = false;
    int colours = 0;
};

Header readHeader(QByteArrayView data) {
    // Data shorter than the two signature bytes is rejected before any cursor read.
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') invalid();
    platform::ByteCursor c = cursor(data);
    // Skips the 14-byte file header; its pixel offset is not read, because the layout is
    // recomputed from the info header instead.
    c.skip(14);
    Header h;
    h.size = c.u32le();
    // Core headers hold unsigned 16-bit sides, so they never give top-down rows.
    if (h.size == 12) {
        h.core = true;
        h.width = c.u16le();
        h.height = c.u16le();
        h.planes = c.u16le();
        h.bitCount = c.u16le();
    } else if (h.size >= 40) {
        // The whole declared header must be there, though only its first 36 bytes are read.
        platform::ByteCursor info = c.sub(qsizetype(h.size) - 4);
        // info starts after the 4-byte size field, hence size - 4.
        h.width = info.i32le();
        h.height = info.i32le();
        h.planes = info.u16le();
        h.bitCount = info.u16le();
        h.compression = info.u32le();
        h.sizeImage = info.u32le();
        h.xppm = info.i32le();
        h.yppm = info.i32le();
        h.clrUsed = info.u32le();
    } else {
        badField("biSize", h.size);
    }
    // Only the depths a bitmap can have; the product is taken in 64 bits because both
    // factors are 16-bit fields of the file.
    const std::int64_t bits = std::int64_t(h.planes) * h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        badField("biPlanes x biBitCount", QStringLiteral("%1 x %2").arg(h.planes).arg(h.bitCount));
    const int depth = int(bits);
    // Palette sizes implied by the depth are 2, 16 or 256 entries. Depths 16, 24 and 32 have none
    // by default.
    const int byDepth = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
    // An explicit biClrUsed replaces the depth's count and also sizes the table that is skipped
    // before the pixels. It may be at most 256 for depths up to 8 and at most 65536 otherwise.
    // Core headers always use the depth's count.
    if (!h.core && h.clrUsed != 0) {
        if ((h.clrUsed > 256 && depth <= 8) || h.clrUsed > (1u << 16))
            badField("biClrUsed", h.clrUsed);
        h.colours = int(h.clrUsed);
    } else {
        h.colours = byDepth;
    }
    // Width must be positive. Height may be negative for top-down rows, but not zero.
    if (h.width <= 0) badField("biWidth", h.width);
    if (h.height == 0) badField("biHeight", h.height);
    // Both sides are at most 2^31, so their product fits in 64 bits before it is compared.
    if (h.width * std::abs(h.height) > kMaxPixels) invalid();
    // SideLimitExceeded returns an empty text when the sides are accepted, and the reason
    // otherwise.
    if (const QString why = SideLimitExceeded(h.width, std::abs(h.height)); !why.isEmpty())
        throw Exception(msg::invalidBitmap(why));
    return h;
}

// Computes the two byte counts that follow the 14-byte file header: header plus colour table (and
// any bit-field masks), and the pixel data.
BmpLayout layoutOf(const Header& h) {
    BmpLayout l;
    // Core tables use 3-byte entries; for example, an 8-bit core bitmap gives 12 + 768 = 780.
    if (h.core)
        l.headerAndTable = 12 + 3 * qsizetype(h.colours);
    else if (h.compression == 3)
        // Bit-field masks follow a 40-byte header; larger headers hold them inside.
        l.headerAndTable = qsizetype(h.size) + (h.size == 40 ? 12 : 0) +
                           4 * qsizetype(h.bitCount <= 8 ? h.colours : 0);
    else
        l.headerAndTable = qsizetype(h.size) + 4 * qsizetype(h.colours);
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::int64_t stride = (h.width * h.bitCount * h.planes + 31) / 32 * 4;
    // Compressed data uses the declared size when one is given. Otherwise, including a zero
    // biSizeImage, the size is full padded rows.
    if (h.compression != 0 && h.sizeImage != 0)
        l.pixelBytes = qsizetype(h.sizeImage);
    else
        l.pixelBytes = qsizetype(stride * std::abs(h.height));
    return l;
}

// Colour table entries: 4 bytes (B G R 0), or 3 for core headers.
QList<QRgb> colourTable(const uchar* p, int count, bool core) {
    QList<QRgb> t;
    t.reserve(count);
    const int step = core ? 3 : 4;
    for (int i = 0; i < count; ++i) t << qRgb(p[i * step + 2], p[i * step + 1], p[i * step]);
    return t;
}

// The position of the mask's lowest set bit, or 0 for an empty mask; for example, 0x03E0 gives 5.
int maskShift(std::uint32_t m) {
    int s = 0;
    while (m && !(m & 1)) m >>= 1, ++s;
    return s;
}
// The length of the run of set bits starting at the lowest one; for example, 0x03E0 gives 5.
int maskBits(std::uint32_t m) {
    m >>= maskShift(m);
    int n = 0;
    while (m & 1) m >>= 1, ++n;
    return n;
}
// Scales a masked field to 0..255. Fields of 8 bits or more keep their top 8 bits, and shorter
// fields are stretched so that their largest value maps to 255. For example, a 5-bit 31 gives 255
// and 16 gives 131.
int expand(std::uint32_t v, std::uint32_t mask) {
    if (!mask) return 0;
    const int bits = maskBits(mask);
    const std::uint32_t x = (v & mask) >> maskShift(mask);
    return bits >= 8 ? int(x >> (bits - 8)) : int(x * 255 / ((1u << bits) - 1));
}

// Run-length data into an 8-bit picture (rows bottom-up); out-of-picture writes are dropped,
// and data that ends early ends the picture.
void decodeRle(QImage& img, QByteArrayView data, bool four) {
    const int w = img.width(), h = img.height();
    // Run-length rows start at the bottom, so y begins at the last row and moves up.
    int x = 0, y = h - 1;
    // Writes outside the picture are dropped but x still advances, so a later end-of-line or delta
    // still works from the right position.
    auto put = [&](int v) {
        if (x < w && y >= 0 && y < h) img.scanLine(y)[x] = uchar(v);
        ++x;
    };
    platform::ByteCursor c = cursor(data);
    while (c.has(2) && y >= 0) {
        const int count = c.u8(), value = c.u8();
        if (count > 0) {
            // Encoded runs in 4-bit data alternate high and low nibbles. A run stops at the row
            // end, and the rest of its count is dropped.
            for (int k = 0; k < count && x < w; ++k)
                put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            --y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta
            // A delta moves right by its first byte and up the picture by its second. A delta that
            // is cut short ends the picture.
            if (!c.has(2)) return;
            x += c.u8();
            y -= c.u8();
        } else {  // absolute run of `value` pixels, padded to a 16-bit word
            // For example, an absolute run of five 4-bit pixels takes 3 bytes, followed by one pad
            // byte that keeps the 16-bit alignment.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (!c.has(bytes)) return;
            const auto* run = reinterpret_cast<const uchar*>(c.take(bytes).data());
            for (int k = 0; k < value && x < w; ++k)
                put(four ? ((k & 1) ? run[k / 2] & 15 : run[k / 2] >> 4) : run[k]);
            // The pad byte is skipped only if it is present, so data that ends right after the run
            // does not throw.
            if (bytes & 1) c.skip(std::min<qsizetype>(1, c.remaining()));
        }
    }
}

}  // namespace

// Gives the byte counts without decoding, and throws on the same header faults as ReadBmp.
BmpLayout ReadBmpLayout(QByteArrayView data) {
    return layoutOf(readHeader(data));
}

// consumed, when given, receives l.total(), the same count that is checked against the data size.
QImage ReadBmp(QByteArrayView data, qsizetype* consumed) {
    const Header h = readHeader(data);
    const BmpLayout l = layoutOf(h);
    // This check comes before any pointer below is used, so every table and row read stays inside
    // data.
    if (l.total() > data.size()) invalid(msg::fileShorterThanDeclared(l.total(), data.size()));
    const auto* base = reinterpret_cast<const uchar*>(data.data());
    // The colour table begins right after the declared header. The pixel bits begin after the
    // header and table as layoutOf counts them.
    const uchar* table = base + 14 + h.size;
    const uchar* bits = base + 14 + l.headerAndTable;
    const int w = int(h.width), hh = int(std::abs(h.height));
    const bool topDown = h.height < 0;
    const int depth = h.planes * h.bitCount;
    const qsizetype stride = (qsizetype(h.width) * depth + 31) / 32 * 4;
    // Maps a picture row to its stored row; bottom-up files store the last picture row first.
    auto srcRow = [&](int y) { return bits + stride * (topDown ? y : hh - 1 - y); };

    QImage img;
    // RLE8 (1) needs depth 8 and RLE4 (2) needs depth 4, and both must be bottom-up.
    if (h.compression == 1 || h.compression == 2) {
        if ((h.compression == 1 && depth != 8) || (h.compression == 2 && depth != 4))
            badField("biCompression",
                     QStringLiteral("%1 (biBitCount %2)").arg(h.compression).arg(depth));
        if (topDown) badField("biHeight", h.height);
        // Each two bytes of runs give at most 255 pixels: a picture larger than the runs
        // present can cover is refused before its pixels are allocated.
        if (std::int64_t(w) * hh > std::int64_t(l.pixelBytes / 2) * 255)
            invalid(msg::pixelsExceedData(w, hh, l.pixelBytes));
        img = QImage(w, hh, QImage::Format_Indexed8);
        if (img.isNull()) invalid();
        // Pixels that the runs never reach keep index 0.
        img.fill(0);
        img.setColorTable(colourTable(table, h.colours, h.core));
        decodeRle(img, data.sliced(14 + l.headerAndTable, l.pixelBytes), h.compression == 2);
    } else if (h.compression == 0 || h.compression == 3) {
        // Refuses a declared biSizeImage, used here only with bit fields, that is smaller than the
        // padded rows.
        if (stride * hh > l.pixelBytes) badField("biSizeImage", l.pixelBytes);
        switch (depth) {
            case 1:
                img = QImage(w, hh, QImage::Format_Mono);
                if (img.isNull()) invalid();
                // The expression always gives 2, so exactly two entries are read for Format_Mono.
                img.setColorTable(colourTable(table, std::max(2, std::min(h.colours, 2)), h.core));
                for (int y = 0; y < hh; ++y)
                    std::memcpy(img.scanLine(y), srcRow(y), size_t((w + 7) / 8));
                break;
            case 4:
            case 8: {
                img = QImage(w, hh, QImage::Format_Indexed8);
                if (img.isNull()) invalid();
                QList<QRgb> t = colourTable(table, h.colours, h.core);
                while (t.size() < (1 << depth)) t << qRgb(0, 0, 0);  // indices beyond a short table
                img.setColorTable(t);
                for (int y = 0; y < hh; ++y) {
                    const uchar* s = srcRow(y);
                    uchar* d = img.scanLine(y);
                    if (depth == 8)
                        std::memcpy(d, s, size_t(w));
                    else
                        for (int x = 0; x < w; ++x) d[x] = (x & 1) ? s[x / 2] & 15 : s[x / 2] >> 4;
                }
                break;
            }
            case 16:
            case 32: {
                std::uint32_t rm, gm, bm;
                if (h.compression == 3) {
                    platform::ByteCursor m = cursor(data);
                    m.seek(14 + 40);  // after a 40-byte header, or inside a larger one
                    rm = m.u32le(), gm = m.u32le(), bm = m.u32le();
                } else if (depth == 16) {
                    rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
                } else {
                    rm = 0xFF0000, gm = 0xFF00, bm = 0xFF;
                }
                // The standard 555 and 565 masks match Qt formats directly. Other masks, and all
                // 32-bit data, are expanded pixel by pixel into RGB32.
                if (depth == 16 && rm == 0x7C00 && gm == 0x03E0 && bm == 0x001F) {
                    img = QImage(w, hh, QImage::Format_RGB555);
                    if (img.isNull()) invalid();
                    for (int y = 0; y < hh; ++y)
                        std::memcpy(img.scanLine(y), srcRow(y), size_t(w) * 2);
                } else if (depth == 16 && rm == 0xF800 && gm == 0x07E0 && bm == 0x001F) {
                    img = QImage(w, hh, QImage::Format_RGB16);
                    if (img.isNull()) invalid();
                    for (int y = 0; y < hh; ++y)
                        std::memcpy(img.scanLine(y), srcRow(y), size_t(w) * 2);
                } else {
                    img = QImage(w, hh, QImage::Format_RGB32);
                    if (img.isNull()) invalid();
                    // With the default 32-bit masks the value already is 0x00RRGGBB, so only the
                    // top byte is set to 0xFF.
                    const bool plain = depth == 32 && rm == 0xFF0000 && gm == 0xFF00 && bm == 0xFF;
                    for (int y = 0; y < hh; ++y) {
                        const uchar* s = srcRow(y);
                        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
                        for (int x = 0; x < w; ++x) {
                            const std::uint32_t v =
                                depth == 16 ? qFromLittleEndian<std::uint16_t>(s + 2 * x)
                                            : qFromLittleEndian<std::uint32_t>(s + 4 * x);
                            d[x] = plain ? (v | 0xFF000000u)
                                         : qRgb(expand(v, rm), expand(v, gm), expand(v, bm));
                        }
                    }
                }
                break;
            }
            case 24:
                img = QImage(w, hh, QImage::Format_BGR888);
                if (img.isNull()) invalid();
                for (int y = 0; y < hh; ++y) std::memcpy(img.scanLine(y), srcRow(y), size_t(w) * 3);
                break;
            default:
                invalid();
        }
    } else {
        badField("biCompression", h.compression);
    }
    // A resolution is kept only when it is positive.
    if (h.xppm > 0) img.setDotsPerMeterX(h.xppm);
    if (h.yppm > 0) img.setDotsPerMeterY(h.yppm);
    if (consumed) *consumed = l.total();
    return img;
}

// Formats that the file can store as they are keep their bits. MonoLSB becomes Mono, and any other
// format becomes 24-bit BGR. ARGB32 is written as plain 32-bit data with its alpha bytes included.
// RGB16 is written with the 565 bit-field masks.
QByteArray WriteBmp(const QImage& source) {
    QImage img = source;
    int depth;
    std::uint32_t compression = 0;
    QList<QRgb> table;
    switch (img.format()) {
        case QImage::Format_Mono:
            depth = 1;
            table = img.colorTable();
            break;
        case QImage::Format_MonoLSB:
            img = img.convertToFormat(QImage::Format_Mono);
            depth = 1;
            table = img.colorTable();
            break;
        case QImage::Format_Indexed8:
            depth = 8;
            table = img.colorTable();
            break;
        case QImage::Format_Grayscale8:
            depth = 8;
            // Grayscale gets an identity grey palette, because the file has no grey format.
            for (int i = 0; i < 256; ++i) table << qRgb(i, i, i);
            break;
        case QImage::Format_RGB555:
            depth = 16;
            break;
        case QImage::Format_RGB16:
            depth = 16;
            compression = 3;
            break;
        case QImage::Format_BGR888:
            depth = 24;
            break;
        case QImage::Format_RGB32:
            depth = 32;
            break;
        case QImage::Format_ARGB32:
            depth = 32;
            break;
        default:
            img = img.convertToFormat(QImage::Format_BGR888);
            depth = 24;
            break;
    }
    // A mono picture without two palette entries is given black, then white.
    if (depth == 1)
        while (table.size() < 2) table << (table.isEmpty() ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const int w = img.width(), h = img.height();
    const qsizetype stride = (qsizetype(w) * depth + 31) / 32 * 4;
    const qsizetype masks = compression == 3 ? 12 : 0;
    // The masks sit between the 40-byte header and the table, where the reader looks for them.
    const qsizetype headerAndTable = 40 + masks + 4 * table.size();
    const qsizetype total = 14 + headerAndTable + stride * h;
    platform::ByteWriter b;
    b.reserve(total);
    // The file header: signature, total size, a zero reserved word, then the pixel offset on the
    // next line.
    b.u8('B').u8('M').u32le(std::uint32_t(total)).u32le(0);
    b.u32le(std::uint32_t(14 + headerAndTable)).u32le(40).i32le(w).i32le(h).u16le(1);
    b.u16le(std::uint16_t(depth)).u32le(std::uint32_t(compression));
    // biSizeImage counts the padded rows. The table size follows as biClrUsed, with biClrImportant
    // 0.
    b.u32le(std::uint32_t(stride * h));
    b.i32le(std::max(0, img.dotsPerMeterX())).i32le(std::max(0, img.dotsPerMeterY()));
    b.u32le(std::uint32_t(table.size())).u32le(0);
    if (compression == 3) b.u32le(0xF800).u32le(0x07E0).u32le(0x001F);
    for (QRgb c : table)
        b.u8(std::uint8_t(qBlue(c))).u8(std::uint8_t(qGreen(c))).u8(std::uint8_t(qRed(c))).u8(0);
    // Rows bottom first, each padded to 4 bytes.
    const qsizetype rowBytes = (qsizetype(w) * depth + 7) / 8;
    // Only each row's own bytes are copied, then zeros fill it to the stride. For example, a 1-bit
    // row of 17 pixels copies 3 bytes and adds 1 zero.
    for (int y = h; y-- > 0;) b.append(img.constScanLine(y), rowBytes).zeros(stride - rowBytes);
    return b.take();
}

}  // namespace codecs
