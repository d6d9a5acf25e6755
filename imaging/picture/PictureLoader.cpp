/*
 * Loads a picture file the user chose and shrinks pictures to fit a square of a given side. The
 * load limit is a process-wide atomic read by LoadPicture. Downscale picks a reduced decode suited
 * to the graphic's kind before a linear resample to a 24-bit bitmap, and ReduceToLimit calls it
 * only when a side exceeds the limit.
 */
#include "imaging/picture/PictureLoader.h"

#include "imaging/Messages.h"
#include "imaging/Resample.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/picture/JpegImage.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/PngImage.h"
#include "imaging/picture/SafetyBitmap.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <atomic>
#include <climits>
#include <new>

namespace {
std::atomic<int> g_loadLimit{INT_MAX};

std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    // Rounds a*b/c to nearest for non-negative values; a zero divisor gives 0.
    return c == 0 ? 0 : (a * b + c / 2) / c;
}
}  // namespace

int PictureLoadLimit() {
    return g_loadLimit;
}
void SetPictureLoadLimit(int limit) {
    // Zero or a negative limit means none, stored as INT_MAX.
    g_loadLimit = limit > 0 ? limit : INT_MAX;
}

QSize FitInsideSquare(QSize size, int limit) {
    if (size.width() <= 0 || size.height() <= 0 || limit <= 0) return {};
    // First fits the height to the limit; when the width would then exceed it, fits the width
    // instead. 4000x3000 at 1000 gives a width of 1333, too wide, so the result is 1000x750. The
    // max(1, …) keeps a 1x10000 picture at 100 from getting a width of 0.
    std::int64_t w = mulDiv(size.width(), limit, size.height()), h = limit;
    if (w > limit) {
        h = mulDiv(size.height(), limit, size.width());
        w = limit;
    }
    return QSize(int(std::max<std::int64_t>(1, w)), int(std::max<std::int64_t>(1, h)));
}

void ReduceToLimit(TPictureEx& picture, int limit) {
    if (limit <= 0 || limit >= INT_MAX) return;
    if (picture.Width() > limit || picture.Height() > limit) Downscale(picture, limit);
}

void Downscale(TPictureEx& picture, int limit) {
    if (picture.Empty()) return;
    const QSize target = FitInsideSquare(QSize(picture.Width(), picture.Height()), limit);
    if (target.isEmpty()) return;
    QImage source;
    if (picture.IsJpeg()) {
        const auto& jpeg = static_cast<const TSafetyJPEGImage&>(*picture.Graphic());
        // The decode scale is chosen from the longest full side measured against the longest
        // target side.
        const int t = std::max(target.width(), target.height());
        const int s = std::max(jpeg.FullWidth(), jpeg.FullHeight());
        source = codecs::DecodeJpeg(jpeg.Bytes(), codecs::JpegScaleFor(s, t));
    } else if (const auto* png = dynamic_cast<const TPNGImage*>(picture.Graphic())) {
        source = png->Reduced(std::max(target.width(), target.height()));
    } else {
        source = picture.Graphic()->ToImage();
    }
    source = source.convertToFormat(QImage::Format_BGR888);
    QImage result(target, QImage::Format_BGR888);
    // An allocation failure surfaces as std::bad_alloc, which LoadPicture turns into its load
    // error.
    if (result.isNull()) throw std::bad_alloc();
    Resample(result, source, rfLinear);
    picture.SetGraphic(std::make_unique<TSafetyBitmap>(std::move(result)));
}

void LoadPicture(TPictureEx& dest, const QString& path) {
    try {
        // Working on a temporary means any failure leaves dest as it was.
        TPictureEx temp;
        temp.LoadFromFile(path);
        temp.SetImageID(QFileInfo(path).absoluteFilePath());
        const int limit = PictureLoadLimit();
        if (temp.Width() > limit || temp.Height() > limit) {
            const bool exif =
                temp.IsJpeg() && static_cast<const TSafetyJPEGImage*>(temp.Graphic())->HasExif();
            // A JPEG with Exif data keeps its full size even above the limit.
            if (!exif) Downscale(temp, limit);
        }
        if (!temp.Empty()) dest.Assign(temp);
    } catch (const Exception&) {
        throw Exception(msg::pictureLoadFailed());
    } catch (const std::bad_alloc&) {
        throw Exception(msg::pictureLoadFailed());
    }
}
