/*
 * Makes thumbnails. FitThumbnailSize picks a size that keeps the picture's proportions inside a
 * box. DrawThumbnail fills an image of that size in one of two ways: it draws a non-bitmap picture
 * through a canvas, or it gets bitmap pixels, replaces a key colour with the background and
 * box-averages them down. MakeThumbnail joins the two steps on a target pre-filled with the
 * background.
 */
#include "imaging/pack/Thumbnail.h"

#include "imaging/codecs/Jpeg.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/JpegImage.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/PngImage.h"
#include "platform/IntMath.h"
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <mutex>
#include <vector>

QSize FitThumbnailSize(QSize picture, QSize box) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0 || box.width() <= 0 || box.height() <= 0) return {};
    // Fits the height first. A 400x300 picture in a 100x100 box gives a width of 133, which is too
    // wide, so the width is fitted instead, giving 100 by 75.
    int width = platform::mulDiv(w, box.height(), h);
    int height = box.height();
    // A negative width is also treated as not fitting.
    if (width > box.width() || width < 0) {
        height = platform::mulDiv(h, box.width(), w);
        width = box.width();
    }
    // Very thin pictures still get at least one pixel on each side.
    return {std::max(1, width), std::max(1, height)};
}

QImage BoxReduce(const QImage& source, QSize size) {
    const int w = size.width(), h = size.height();
    if (source.isNull() || w <= 0 || h <= 0) return {};
    // Other formats are converted so that every pixel reads as a QRgb. Alpha is not averaged, and
    // the output is opaque.
    const QImage src =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    const int W = src.width(), H = src.height();
    // Column spans are the same for every row.
    std::vector<int> x0(size_t(w) + 1);
    // Output column x covers source columns from x*W/w up to (x+1)*W/w; for W = 10 and w = 3 these
    // are [0,3), [3,6) and [6,10).
    for (int x = 0; x < w; ++x) x0[size_t(x)] = int(int64_t(x) * W / w);
    QImage out(w, h, QImage::Format_RGB32);
    std::vector<uint64_t> sums(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const int y0 = int(int64_t(y) * H / h);
        // Each output row gets at least one source row, so enlarging repeats rows rather than
        // averaging none.
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * H / h));
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = y0; sy < std::min(y1, H); ++sy) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            for (int x = 0; x < w; ++x) {
                const int a = x0[size_t(x)];
                // When enlarging, a + 1 gives each column one source pixel, and the min keeps it
                // inside the image.
                const int b = std::min(W, std::max(a + 1, int(int64_t(x + 1) * W / w)));
                uint64_t r = 0, g = 0, bl = 0;
                for (int sx = a; sx < b; ++sx) {
                    const QRgb p = line[sx];
                    r += qRed(p);
                    g += qGreen(p);
                    bl += qBlue(p);
                }
                sums[size_t(x) * 3] += r;
                sums[size_t(x) * 3 + 1] += g;
                sums[size_t(x) * 3 + 2] += bl;
            }
        }
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Averages over the rows actually summed; n is at least 1, so the division is always
        // defined.
        const uint64_t rows = uint64_t(std::min(y1, H) - y0);
        for (int x = 0; x < w; ++x) {
            const int a = x0[size_t(x)];
            const int b = std::min(W, std::max(a + 1, int(int64_t(x + 1) * W / w)));
            const uint64_t n = std::max<uint64_t>(1, rows * uint64_t(b - a));
            dst[x] = qRgb(int(sums[size_t(x) * 3] / n), int(sums[size_t(x) * 3 + 1] / n),
                          int(sums[size_t(x) * 3 + 2] / n));
        }
    }
    return out;
}

namespace {

QImage sourcePixels(const TPictureEx& source, QSize target) {
    if (source.IsJpeg()) {
        // JPEG data is decoded with a scale that JpegScaleFor picks from the largest full side and
        // the largest target side.
        const auto& jpeg = static_cast<const TSafetyJPEGImage&>(*source.Graphic());
        const int side = std::max(jpeg.FullWidth(), jpeg.FullHeight());
        const int scale = codecs::JpegScaleFor(side, std::max(target.width(), target.height()));
        return codecs::DecodeJpeg(jpeg.Bytes(), scale, true);
    }
    if (const auto* png = dynamic_cast<const TPNGImage*>(source.Graphic()))
        return png->Reduced(std::max(target.width(), target.height()));
    return source.Graphic()->ToImage();
}

}  // namespace

void DrawThumbnail(const TPictureEx& source, QImage& target, TColor transparent,
                   TColor background) {
    // A null target or an empty source draws nothing, which leaves the background fill from
    // MakeThumbnail.
    if (target.isNull() || source.Empty()) return;
    if (!source.IsBitmapLike()) {
        // The canvas is locked while drawing: pictures may share drawing state.
        platform::Canvas canvas(target);
        std::lock_guard lock(canvas.lock());
        source.Draw(canvas, {0, 0, target.width(), target.height()});
        return;
    }
    QImage pixels = sourcePixels(source, target.size());
    if (transparent != clNone) {
        pixels = pixels.convertToFormat(QImage::Format_RGB32);
        // Only the RGB bits are compared; matching pixels become the opaque background colour.
        const QRgb key = platform::colorToRgb(transparent) & 0xFFFFFF;
        const QRgb fill = platform::colorToRgb(background) | 0xFF000000u;
        for (int y = 0; y < pixels.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key) line[x] = fill;
        }
    }
    // target is replaced by a new image of the same size, so for bitmap sources its earlier
    // contents, including the background fill, are discarded.
    target = BoxReduce(pixels, target.size());
}

QImage MakeThumbnail(const TPictureEx& source, QSize box, TColor transparent, TColor background) {
    const QSize size = FitThumbnailSize({source.Width(), source.Height()}, box);
    if (size.isEmpty()) return {};
    QImage target(size, QImage::Format_RGB32);
    // The background shows wherever a non-bitmap picture does not paint.
    target.fill(platform::colorToRgb(background));
    DrawThumbnail(source, target, transparent, background);
    return target;
}
