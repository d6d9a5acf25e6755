// Block transfers onto a canvas: copies and stretches with ternary raster operations.
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Destination words through a ternary operation that ignores the pattern: only the four
// source/destination terms of its table count, so each of the 16 cases is a plain
// bitwise loop the compiler vectorises.
template <int Code>
void combineRow(QRgb* d, const QRgb* s, int n) {
    // The table byte repeats the low nibble in the high one, so the pattern bit selects the same
    // result either way and 0 can be passed for it; alpha is forced opaque.
    for (int x = 0; x < n; ++x)
        d[x] = applyRop3(std::uint8_t(Code | (Code << 4)), 0, s[x], d[x]) | 0xFF000000u;
}

// Expands to one test per value in Codes; only the instantiation whose Code equals code runs. A
// code outside the sequence runs none, and the caller passes table & 0x0F, which is always in
// 0..15.
template <int... Codes>
void combineRowFor(int code, QRgb* d, const QRgb* s, int n, std::integer_sequence<int, Codes...>) {
    ((code == Codes ? combineRow<Codes>(d, s, n) : void()), ...);
}

// The source pixels of one destination row: `columns` picks a source column for each.
void gatherRow(const QImage& src, int sy, const int* columns, int n, QRgb* out, TColor text,
               TColor back) {
    const int w = src.width();
    // A source row outside the image gives a whole row of opaque black.
    if (sy < 0 || sy >= src.height()) {
        std::fill(out, out + n, 0xFF000000u);
        return;
    }
    const uchar* line = src.constScanLine(sy);
    switch (src.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        // The 32-bit formats are read straight from the scan line; a column outside the source
        // gives 0 with alpha forced opaque, which is black.
        case QImage::Format_ARGB32_Premultiplied: {
            const QRgb* l = reinterpret_cast<const QRgb*>(line);
            for (int i = 0; i < n; ++i) {
                const int sx = columns[i];
                out[i] = (sx >= 0 && sx < w ? l[sx] : 0) | 0xFF000000u;
            }
            return;
        }
        // Three bytes per pixel, stored blue first, so p[2] is red.
        case QImage::Format_BGR888:
            for (int i = 0; i < n; ++i) {
                const int sx = columns[i];
                const uchar* p = line + 3 * sx;
                out[i] = sx >= 0 && sx < w ? qRgb(p[2], p[1], p[0]) : 0xFF000000u;
            }
            return;
        // Any other format goes pixel by pixel through sourcePixel, which also takes the text and
        // background colours.
        default:
            for (int i = 0; i < n; ++i) {
                const int sx = columns[i];
                out[i] = sx >= 0 && sx < w ? sourcePixel(src, sx, sy, text, back) : 0xFF000000u;
            }
            return;
    }
}

}  // namespace

// The source rectangle gets the destination's device size, so stretchBlt sees equal sizes and
// copies without scaling; mirroring still comes from reversed destination corners.
void Canvas::bitBlt(const TRect& dest, const QImage& src, QPoint srcOrigin, Rop3 rop) {
    const TRect d = toDevice(dest);
    stretchBlt(dest, src, QRect(srcOrigin, QSize(d.Width(), d.Height())), rop);
}

void Canvas::stretchBlt(const TRect& dest, const QImage& src, const QRect& srcRect, Rop3 rop) {
    // Mirroring comes from a destination whose corners map the wrong way round or a
    // source rectangle of negative size.
    const QPoint a = toDevice(QPoint(dest.Left, dest.Top)),
                 b = toDevice(QPoint(dest.Right, dest.Bottom));
    // Normalised device rectangle: corners (30,5) and (10,25) give dx0 10, dy0 5, dw 20 and dh 20,
    // covering columns 10..29.
    const int dx0 = std::min(a.x(), b.x()), dy0 = std::min(a.y(), b.y());
    const int dw = std::abs(b.x() - a.x()), dh = std::abs(b.y() - a.y());
    const bool usesSource = rop3UsesSource(rop);
    int sw = srcRect.width(), sh = srcRect.height();
    // Either kind of mirroring alone flips the copy; both together cancel, because the XOR is then
    // false.
    const bool flipX = (b.x() < a.x()) != (sw < 0), flipY = (b.y() < a.y()) != (sh < 0);
    // A negative extent moves the origin to its far edge: left 50 with width -20 gives sx0 30 and
    // sw 20.
    int sx0 = sw < 0 ? srcRect.left() + sw : srcRect.left();
    int sy0 = sh < 0 ? srcRect.top() + sh : srcRect.top();
    sw = std::abs(sw);
    sh = std::abs(sh);
    // An operation that ignores the source still runs with an empty or null source; only an empty
    // destination stops every operation.
    if (dw == 0 || dh == 0 || (usesSource && (sw == 0 || sh == 0 || src.isNull()))) return;

    const std::uint8_t table = rop3Table(rop);
    const bool usesPattern = rop3UsesPattern(rop);
    const bool shrinking = sw > dw || sh > dh;
    // Other stretch modes, and any copy that enlarges on both axes, sample one source pixel per
    // destination pixel.
    const bool combine = shrinking && (state_.tools.stretchMode == StretchMode::BlackOnWhite ||
                                       state_.tools.stretchMode == StretchMode::WhiteOnBlack);

    auto srcAt = [&](int x, int y) -> QRgb {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return 0xFF000000u;
        return sourcePixel(src, x, y, state_.tools.textColor, state_.tools.backgroundColor);
    };
    // The combined source pixels for destination column i and row j (0-based inside the
    // rectangle) when shrinking: eliminated pixels combine, AND keeps black, OR keeps white.
    auto combined = [&](int i, int j) -> QRgb {
        const int ii = flipX ? dw - 1 - i : i, jj = flipY ? dh - 1 - j : j;
        // Column ii covers source columns [xa, xb): with sw 10 and dw 4, ii 1 gives xa 2 and xb 5.
        // When enlarging, the span would be empty, so xb is at least xa + 1. The products are
        // taken in 64 bits so they cannot overflow.
        const int xa = sx0 + int(std::int64_t(ii) * sw / dw),
                  xb = std::max(xa + 1, sx0 + int(std::int64_t(ii + 1) * sw / dw));
        const int ya = sy0 + int(std::int64_t(jj) * sh / dh),
                  yb = std::max(ya + 1, sy0 + int(std::int64_t(jj + 1) * sh / dh));
        const bool andMode = state_.tools.stretchMode == StretchMode::BlackOnWhite;
        // The accumulator starts at the operator's identity: white for AND, black for OR.
        QRgb acc = andMode ? 0xFFFFFFFFu : 0xFF000000u;
        // Pixels beyond the source are black: they count once, however many there are.
        if (xa < 0 || ya < 0 || xb > src.width() || yb > src.height())
            acc = andMode ? (acc & srcAt(-1, -1)) : (acc | srcAt(-1, -1));
        for (int y = std::max(ya, 0); y < std::min(yb, src.height()); ++y)
            for (int x = std::max(xa, 0); x < std::min(xb, src.width()); ++x)
                acc = andMode ? (acc & srcAt(x, y)) : (acc | srcAt(x, y));
        return acc;
    };

    // Only these two formats take the direct 32-bit reads; premultiplied sources go through
    // gatherRow.
    const bool src32 =
        src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32;
    // An unscaled, unmirrored SRCCOPY from a 32-bit source becomes a row copy with no per-pixel
    // mapping.
    const bool plainCopy = rop == SRCCOPY && !flipX && !flipY && sw == dw && sh == dh && src32;
    // Without combining, every destination column takes one source column and every row
    // one source row: both are worked out once instead of per pixel.
    // Only the columns some clip rectangle can show are worked out.
    std::vector<int> columns;
    int firstColumn = 0;
    const bool mapped = usesSource && !combine && !plainCopy;
    if (mapped) {
        // lo and hi start crossed, so with no clip rectangles the span stays empty and the call
        // returns. Otherwise they become the union of the clips' columns inside the destination,
        // gaps included.
        int lo = dx0 + dw, hi = dx0;
        for (const QRect& c : clipRects_) {
            lo = std::min(lo, std::max(dx0, c.left()));
            hi = std::max(hi, std::min(dx0 + dw, c.right() + 1));
        }
        if (lo >= hi) return;
        firstColumn = lo;
        columns.resize(size_t(hi - lo));
        for (int x = lo; x < hi; ++x) {
            const int i = x - dx0, ii = flipX ? dw - 1 - i : i;
            // Samples the centre of each destination pixel: sw 10 and dw 4 give columns sx0+1, +3,
            // +6 and +8 for ii 0..3.
            columns[size_t(x - lo)] =
                sx0 + int((std::int64_t(2 * ii + 1) * sw) / (2 * std::int64_t(dw)));
        }
    }
    auto sourceRow = [&](int j) {
        const int jj = flipY ? dh - 1 - j : j;
        return sy0 + int((std::int64_t(2 * jj + 1) * sh) / (2 * std::int64_t(dh)));
    };
    // Every clip span lies inside lo..hi, so columns.size() is enough for any row; only the
    // general path without a pattern uses this buffer.
    std::vector<QRgb> gathered(mapped && !usesPattern ? columns.size() : 0);
    for (const QRect& c : clipRects_) {
        const int x0 = std::max(dx0, c.left()), x1 = std::min(dx0 + dw, c.right() + 1);
        const int y0 = std::max(dy0, c.top()), y1 = std::min(dy0 + dh, c.bottom() + 1);
        // Clips beside the destination are skipped; clips above or below it simply run no rows.
        if (x0 >= x1) continue;
        for (int y = y0; y < y1; ++y) {
            // Rows are written in place as 32-bit pixels, so the canvas image must use 32 bits per
            // pixel.
            QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
            const int j = y - dy0;
            if (plainCopy) {
                const int sy = sy0 + j;
                // Destination x reads source column sx0 + x - dx0, which lies inside the source
                // for x in [dx0 - sx0, dx0 - sx0 + width): with dx0 10, sx0 -3 and width 100 that
                // is 13..112.
                const int from = std::max(x0, dx0 - sx0),
                          to = std::min(x1, dx0 - sx0 + src.width());
                if (sy >= 0 && sy < src.height() && from < to) {
                    const QRgb* s =
                        reinterpret_cast<const QRgb*>(src.constScanLine(sy)) + (sx0 + from - dx0);
                    for (int x = from; x < to; ++x) row[x] = s[x - from] | 0xFF000000u;
                }
                // Columns whose source column lies left or right of the source become opaque
                // black.
                for (int x = x0; x < std::min(from, x1); ++x) row[x] = 0xFF000000u;
                for (int x = std::max(to, x0); x < x1; ++x) row[x] = 0xFF000000u;
                continue;
            }
            if (mapped) {
                const int sy = sourceRow(j);
                const bool rowInside = sy >= 0 && sy < src.height();
                // Offset so that col can be indexed by destination x directly.
                const int* col = columns.data() - firstColumn;
                // A row outside the source leaves line null, so the whole row becomes black.
                if (rop == SRCCOPY && src32) {
                    const QRgb* line =
                        rowInside ? reinterpret_cast<const QRgb*>(src.constScanLine(sy)) : nullptr;
                    for (int x = x0; x < x1; ++x) {
                        const int sx = col[x];
                        row[x] = (line && sx >= 0 && sx < src.width() ? line[sx] : 0) | 0xFF000000u;
                    }
                    continue;
                }
                if (!usesPattern) {
                    gatherRow(src, sy, col + x0, x1 - x0, gathered.data(), state_.tools.textColor,
                              state_.tools.backgroundColor);
                    // Without a pattern only the low nibble of the table is needed: the entries
                    // whose pattern bit is clear.
                    combineRowFor(table & 0x0F, row + x0, gathered.data(), x1 - x0,
                                  std::make_integer_sequence<int, 16>());
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    const QRgb s = srcAt(col[x], sy);
                    // Brush pixels are taken at device coordinates, so the pattern lines up with
                    // the canvas rather than with the destination rectangle.
                    const QRgb p = brushPixel(state_.tools.brush, x, y);
                    row[x] = applyRop3(table, p, s, row[x]) | 0xFF000000u;
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                // Reached when combining or when the operation ignores the source; in the second
                // case s is 0 and no combined span is computed.
                const QRgb s = usesSource ? combined(x - dx0, j) : 0;
                const QRgb p = usesPattern ? brushPixel(state_.tools.brush, x, y) : 0;
                row[x] = applyRop3(table, p, s, row[x]) | 0xFF000000u;
            }
        }
    }
}

}  // namespace platform
