/*
 * Reads and writes PNG through libpng over memory buffers. open checks the signature, creates the
 * read structures with a Reader as both I/O and error target, reads the header with its
 * transformations, and refuses pictures by pixel count, thread side limit, or image data too short
 * to inflate to every filtered row, all before pixels are allocated. DecodePng fills a QImage of
 * the header's kind, or, when maxSide is far below a non-interlaced picture, reopens the data in B
 * G R A rows and box-averages them. Errors inside libpng long-jump back to setjmp in small helpers
 * that return false, and their callers throw from ordinary C++ while Session frees the structures.
 * EncodePng picks a colour type from the QImage format and collects libpng's output through a
 * Writer.
 */
#include "imaging/codecs/Png.h"

#include "imaging/Messages.h"
#include "imaging/codecs/Limits.h"
#include "platform/ByteCursor.h"
#include "platform/Exception.h"

#include <png.h>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace codecs {
namespace {

// A cursor over the input for readBytes; after decoding, pos is the number of bytes libpng read.
struct Reader {
    const unsigned char* data;
    size_t size, pos;
    bool ended;  // the data ran out (rather than libpng refusing it)
    char message[256];
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // pos never passes size, so comparing with the remaining count cannot wrap as pos + n could.
    if (n > r->size - r->pos) {
        r->ended = true;
        // png_error reaches onError, which long-jumps, so the copy below never runs past the data.
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void onError(png_structp png, png_const_charp msg) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    // Keeps at most 255 characters for failureOf.
    std::snprintf(r->message, sizeof r->message, "%s", msg);
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

[[noreturn]] void fail(const QString& reason) {
    throw Exception(msg::invalidPng(reason));
}
QString failureOf(const Reader& r) {
    // Running out of data is reported as the data ending at its own size, not as a libpng message.
    if (r.ended) return msg::dataEndsAt(qint64(r.size));
    return msg::libraryRefused(QStringLiteral("libpng"),
                               QString::fromLocal8Bit(r.message[0] ? r.message : "error"));
}
[[noreturn]] void libraryFailed(const char* text) {
    fail(msg::libraryRefused(QStringLiteral("libpng"), QString::fromLocal8Bit(text)));
}

// libpng's structures, released in ordinary C++ code whichever way decoding ends.
struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Session() {
        // png_destroy_read_struct is given no info pointer when creating the info struct failed.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct Header {
    png_uint_32 width = 0, height = 0;
    int colorType = 0, bitDepth = 0, interlace = 0;
    int kind = 0;  // 1 palette, 2 grey, 3 RGB, 4 RGBA (B G R A bytes), 5 RGB as B G R 0xFF
    // The row size after the transformations set in readHeader.
    size_t rowBytes = 0;
    std::vector<png_color> palette;
    std::vector<unsigned char> paletteAlpha;
    bool hasTrans = false, hasAlpha = false;
    int transR = 0, transG = 0, transB = 0;
};

// Reads the chunks up to the image data and sets the transformations: into 8-bit rows of
// the picture's own kind, or with `bgra` into 4-byte B G R A rows of any picture. Only
// plain data lives in the frames libpng's long jump crosses.
bool readHeader(Session& s, Header& d, bool bgra) {
    png_structp png = s.png;
    png_infop info = s.info;
    // libpng's errors long-jump back here, so the only effect is a false return and no C++
    // destructor is skipped.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.interlace = png_get_interlace_type(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    d.colorType = type, d.bitDepth = depth;
    png_color_16p trans = nullptr;
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    // Fills transAlpha for palettes, or trans with the single transparent colour for grey and RGB.
    png_get_tRNS(png, info, &transAlpha, &transCount, &trans);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    d.hasAlpha = (type & PNG_COLOR_MASK_ALPHA) != 0 ||
                 (type == PNG_COLOR_TYPE_PALETTE && transAlpha && transCount > 0);
    // Every kind decodes to 8-bit samples.
    if (depth == 16) png_set_strip_16(png);
    if (bgra) {
        // Palettes, small grey depths and tRNS expand (a tRNS colour into alpha).
        png_set_expand(png);
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        // Adds an opaque fourth byte to pictures without alpha, so each kind decodes to 4 bytes a
        // pixel, as decodeReduced requires.
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        if (hasTrns) d.hasAlpha = true;
        d.kind = d.hasAlpha ? 4 : 5;
    } else if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp pal = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &pal, &n);
        d.palette.assign(pal, pal + n);
        if (transAlpha && transCount > 0)
            d.paletteAlpha.assign(transAlpha, transAlpha + transCount);
        // Unpacks 1, 2 and 4-bit indices to one byte each, as Indexed8 rows hold them.
        if (depth < 8) png_set_packing(png);
        d.kind = 1;
    } else if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            // Grey with alpha becomes B G R A bytes, the ARGB32 kind.
            d.kind = 4;
        } else {
            d.kind = 2;
            if (trans && hasTrns) {
                const int v =
                    depth == 16 ? trans->gray >> 8 : trans->gray * (255 / ((1 << depth) - 1));
                d.hasTrans = true, d.transR = d.transG = d.transB = v;
            }
        }
    } else {
        png_set_bgr(png);
        if (type == PNG_COLOR_TYPE_RGB_ALPHA) {
            d.kind = 4;
        } else {
            d.kind = 3;
            if (trans && hasTrns) {
                // A 16-bit key is shifted to its high byte to match the stripped samples.
                const int s16 = depth == 16 ? 8 : 0;
                d.hasTrans = true, d.transR = trans->red >> s16, d.transG = trans->green >> s16,
                d.transB = trans->blue >> s16;
            }
        }
    }
    // Lets png_read_image combine the seven passes of an interlaced picture into whole rows.
    png_set_interlace_handling(png);
    // Applies the transformations so the row size read next is that of the output rows.
    png_read_update_info(png, info);
    d.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(Session& s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

// Where reduced rows go: `factor` x `factor` pixels of the source (fewer at the right and
// bottom edges) average into one of `out`, whose rows are `outStride` bytes apart.
struct Reduction {
    png_bytep row;        // one source row, 4 bytes a pixel
    std::uint64_t* sums;  // 4 sums for each output pixel
    unsigned char* out;
    qsizetype outStride;
    int width, height, factor, outWidth;
};

// Averages with rounding, (sum + n / 2) / n, then clears the sums for the next band. With factor 3
// and width 10 the last column covers one source column, so n is 1 times the band's rows.
void flushSums(const Reduction& r, int outY, int rows) {
    unsigned char* d = r.out + qsizetype(outY) * r.outStride;
    for (int x = 0; x < r.outWidth; ++x) {
        const int cols = std::min(r.factor, r.width - x * r.factor);
        const std::uint64_t n = std::uint64_t(cols) * std::uint64_t(rows);
        std::uint64_t* s = r.sums + 4 * size_t(x);
        for (int c = 0; c < 4; ++c) d[4 * x + c] = static_cast<unsigned char>((s[c] + n / 2) / n);
        s[0] = s[1] = s[2] = s[3] = 0;
    }
}

bool readReduced(Session& s, const Reduction& r) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    int rows = 0;
    for (int y = 0; y < r.height; ++y) {
        png_read_row(s.png, r.row, nullptr);
        // A row of one box fits 32 bits (255 x 16384); the boxes' sums take 64.
        for (int ox = 0, x = 0; ox < r.outWidth; ++ox) {
            // x carries on from box to box across the row; the last box stops at the picture's
            // width.
            const int end = std::min(x + r.factor, r.width);
            std::uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
            for (const unsigned char* p = r.row + 4 * size_t(x); x < end; ++x, p += 4)
                c0 += p[0], c1 += p[1], c2 += p[2], c3 += p[3];
            std::uint64_t* sum = r.sums + 4 * size_t(ox);
            sum[0] += c0, sum[1] += c1, sum[2] += c2, sum[3] += c3;
        }
        // Flushes after factor rows or at the last row: height 10, factor 3 flushes at y 2, 5, 8
        // and 9 into output rows 0 to 3, the last averaging one row.
        if (++rows == r.factor || y + 1 == r.height) {
            flushSums(r, y / r.factor, rows);
            rows = 0;
        }
    }
    png_read_end(s.png, nullptr);
    return true;
}

// The bytes of image data (IDAT chunks) in the file, found by walking the chunk headers.
std::int64_t imageDataBytes(QByteArrayView data) {
    // No failure callback: hasAt guards each read instead.
    platform::ByteCursor c(data);
    c.setOrder(platform::ByteOrder::Big);
    std::int64_t sum = 0;
    // Starts after the 8-byte signature; each chunk is a length, a type, its data and a 4-byte
    // CRC, hence 12 plus its length. The walk ends when a chunk header would pass the end.
    for (qsizetype at = 8; c.hasAt(at, 8);) {
        const std::int64_t length = c.u32At(at);
        const QByteArrayView type = c.viewAt(at + 4, 4);
        if (type == QByteArrayView("IDAT")) sum += length;
        if (type == QByteArrayView("IEND")) break;
        at += 12 + length;
    }
    return sum;
}

// The filtered (still compressed) bytes the image data must inflate to: a filter byte and
// the packed samples of every row, of each of the seven passes when interlaced.
std::int64_t filteredBytes(const Header& d) {
    // Channels by colour type: grey 1, RGB 3, palette 1, grey with alpha 2, RGBA 4; types 1 and 5
    // count none.
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    // Bits a pixel at the file's own depth, before any transformation.
    const std::int64_t bits = std::int64_t(kChannels[std::clamp(d.colorType, 0, 6)]) * d.bitDepth;
    auto rows = [bits](std::int64_t w, std::int64_t h) {
        // An 8-bit RGB row 100 pixels wide takes 1 + (2400 + 7) / 8 = 301 bytes.
        return w > 0 && h > 0 ? h * (1 + (w * bits + 7) / 8) : 0;
    };
    const std::int64_t w = d.width, h = d.height;
    if (d.interlace == PNG_INTERLACE_NONE) return rows(w, h);
    // Each Adam7 pass as start column, start row, column step and row step. A pass whose start
    // lies beyond the picture counts as empty, since rows returns 0 for sides of 0 or less.
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::int64_t sum = 0;
    for (const auto& p : kPass)
        sum += rows((w - p[0] + p[2] - 1) / p[2], (h - p[1] + p[3] - 1) / p[3]);
    return sum;
}

}  // namespace

namespace {

// Opens `data` and reads its header with every check made before pixels are allocated.
void open(Session& s, Reader& r, Header& d, QByteArrayView data, bool bgra) {
    // png_sig_cmp returns 0 when all 8 bytes match.
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0)
        fail(msg::signatureMissing());
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!s.png) libraryFailed("png_create_read_struct");
    s.info = png_create_info_struct(s.png);
    if (!s.info) libraryFailed("png_create_info_struct");
    png_set_read_fn(s.png, &r, readBytes);
    // failureOf tells a truncated file from one libpng refused.
    if (!readHeader(s, d, bgra)) fail(failureOf(r));
    const std::int64_t w = d.width, h = d.height;
    // 20000 x 20000 is 400 million pixels, above 2^28, and is refused.
    if (w * h > kMaxPixels) fail(msg::pictureTooLarge(w, h, kMaxPixels));
    if (const QString why = SideLimitExceeded(w, h); !why.isEmpty()) fail(why);
    // The image data present must be able to inflate to every row before they are allocated.
    const std::int64_t present = imageDataBytes(data);
    // A 100 x 100 8-bit RGB picture needs 100 x 301 = 30100 filtered bytes; 28 IDAT bytes can give
    // only 1032 x 28 + 1024 = 29920, so it is refused.
    if (MaxInflated(present) < filteredBytes(d)) fail(msg::pixelsExceedData(w, h, present));
}

Reader readerOf(QByteArrayView data) {
    return Reader{
        reinterpret_cast<const unsigned char*>(data.data()), size_t(data.size()), 0, false, {}};
}

// Reads from the start again with its own Reader and Session, since the B G R A transformations
// must be set before libpng reads the header.
PngPicture decodeReduced(QByteArrayView data, int factor) {
    Reader r = readerOf(data);
    Session s;
    Header d;
    open(s, r, d, data, true);
    const int w = int(d.width), h = int(d.height);
    // Reduction steps through the source row 4 bytes a pixel, so any other row size is refused.
    if (d.rowBytes != 4 * size_t(w)) libraryFailed("row size");
    PngPicture out;
    // Rounds up: 1000 columns at factor 3 give 334 output columns, the last covering one source
    // column.
    const int outWidth = (w + factor - 1) / factor, outHeight = (h + factor - 1) / factor;
    out.image =
        QImage(outWidth, outHeight, d.kind == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.image.isNull()) throw std::bad_alloc();
    std::vector<png_byte> row(d.rowBytes);
    // Four zeroed sums for each output column, reused band after band.
    std::vector<std::uint64_t> sums(4 * size_t(outWidth));
    const Reduction reduction{row.data(), sums.data(), out.image.bits(), out.image.bytesPerLine(),
                              w,          h,           factor,           outWidth};
    if (!readReduced(s, reduction)) fail(failureOf(r));
    // After png_read_end this counts the bytes through the end chunk.
    out.consumed = qsizetype(r.pos);
    return out;
}

}  // namespace

PngInfo ReadPngInfo(QByteArrayView data) {
    Reader r = readerOf(data);
    Session s;
    Header d;
    open(s, r, d, data, false);
    PngInfo info;
    info.width = int(d.width), info.height = int(d.height);
    info.hasAlpha = d.hasAlpha;
    if (d.hasTrans) info.transparentColor = qRgb(d.transR, d.transG, d.transB);
    info.interlaced = d.interlace != PNG_INTERLACE_NONE;
    return info;
}

PngPicture DecodePng(QByteArrayView data, int maxSide) {
    Reader r = readerOf(data);
    Session s;
    Header d;
    open(s, r, d, data, false);
    const std::int64_t w = d.width, h = d.height;
    // Reduces only when the longer side is at least twice maxSide: 5000 x 3000 with maxSide 1000
    // gives factor 5 and a 1000 x 600 result; 1999 x 1000 decodes at full size.
    if (maxSide > 0 && std::max(w, h) >= 2 * std::int64_t(maxSide)) {
        // Rounds the factor down, so the longer output side stays at least maxSide: 4500 over 1000
        // gives factor 4 and 1125.
        const int factor = int(std::max(w, h) / maxSide);
        if (d.interlace == PNG_INTERLACE_NONE) return decodeReduced(data, factor);
        // The passes of an interlaced picture only come together in the whole picture.
        if (w * h * std::int64_t(d.rowBytes / std::max<std::int64_t>(1, w)) > kMaxDecodeBytes)
            fail(msg::pictureTooLarge(w, h, kMaxDecodeBytes));
    }

    // Indexed by Header::kind; without bgra the kind is 1 to 4.
    static constexpr QImage::Format kFormat[5] = {QImage::Format_Invalid, QImage::Format_Indexed8,
                                                  QImage::Format_Grayscale8, QImage::Format_BGR888,
                                                  QImage::Format_ARGB32};  // ARGB32: bytes B G R A
    PngPicture out;
    out.image = QImage(int(w), int(h), kFormat[d.kind]);
    if (out.image.isNull()) throw std::bad_alloc();
    // QImage rows may be padded wider than libpng's rows, never narrower, or libpng would write
    // past them.
    if (size_t(out.image.bytesPerLine()) < d.rowBytes) libraryFailed("row size");
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < int(h); ++y) rows[size_t(y)] = out.image.scanLine(y);
    if (!readRows(s, rows.data())) fail(failureOf(r));
    out.consumed = qsizetype(r.pos);
    // Palette entries past the tRNS alpha list are opaque.
    if (d.kind == 1) {
        QList<QRgb> table;
        for (size_t i = 0; i < d.palette.size(); ++i) {
            const int a = i < d.paletteAlpha.size() ? d.paletteAlpha[i] : 255;
            table << qRgba(d.palette[i].red, d.palette[i].green, d.palette[i].blue, a);
        }
        while (table.size() < 256) table << qRgb(0, 0, 0);
        out.image.setColorTable(table);
    }
    // The transparent colour is reported beside the pixels, not applied to them.
    if (d.hasTrans) out.transparentColor = qRgb(d.transR, d.transG, d.transB);
    return out;
}

namespace {
struct Writer {
    QByteArray* out;
    char message[256];
};
void writeBytes(png_structp png, png_bytep data, png_size_t n) {
    static_cast<Writer*>(png_get_io_ptr(png))
        ->out->append(reinterpret_cast<const char*>(data), qsizetype(n));
}
// Output goes to a QByteArray, so there is nothing to flush.
void flushNothing(png_structp) {}
void onWriteError(png_structp png, png_const_charp msg) {
    auto* w = static_cast<Writer*>(png_get_error_ptr(png));
    std::snprintf(w->message, sizeof w->message, "%s", msg);
    png_longjmp(png, 1);
}

bool encode(Writer& wr, const QImage& img, int type, const png_color* palette, int paletteSize,
            bool trans, png_color_16 transColour) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &wr, onWriteError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Long jumps from any later libpng call land here and free both structures.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &wr, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(img.width()), png_uint_32(img.height()), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, paletteSize);
    // Only the single transparent colour is written, no alpha list.
    if (trans) png_set_tRNS(png, info, nullptr, 0, &transColour);
    png_write_info(png, info);
    // The rows hold B G R order in memory; libpng swaps them to the file's R G B.
    if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
    for (int y = 0; y < img.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(img.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

QByteArray EncodePng(const QImage& image, std::optional<QRgb> transparentColor) {
    QImage img;
    int type;
    std::vector<png_color> palette;
    if (image.format() == QImage::Format_Indexed8) {
        img = image;
        type = PNG_COLOR_TYPE_PALETTE;
        // Only the colour table's red, green and blue are written, and the transparent colour is
        // dropped for palettes.
        for (QRgb c : image.colorTable())
            palette.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
        transparentColor.reset();
    } else if (image.format() == QImage::Format_Grayscale8) {
        img = image;
        type = PNG_COLOR_TYPE_GRAY;
    } else if (image.hasAlphaChannel()) {
        img = image.convertToFormat(QImage::Format_ARGB32);
        type = PNG_COLOR_TYPE_RGB_ALPHA;
        // An alpha channel carries its own transparency, so the single colour is dropped.
        transparentColor.reset();
    } else {
        img = image.convertToFormat(QImage::Format_BGR888);
        type = PNG_COLOR_TYPE_RGB;
    }
    png_color_16 tc{};
    if (transparentColor) {
        tc.red = png_uint_16(qRed(*transparentColor));
        tc.green = png_uint_16(qGreen(*transparentColor));
        tc.blue = png_uint_16(qBlue(*transparentColor));
        // Grey pictures take their key from the red component.
        tc.gray = tc.red;
    }
    QByteArray out;
    Writer wr{&out, {}};
    if (!encode(wr, img, type, palette.data(), int(palette.size()), transparentColor.has_value(),
                tc))
        libraryFailed(wr.message[0] ? wr.message : "error");
    return out;
}

}  // namespace codecs
