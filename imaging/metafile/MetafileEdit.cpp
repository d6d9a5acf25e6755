/*
 * Cuts a rectangle, given in picture pixels, out of a metafile. For an enhanced metafile the
 * records are kept: the header is copied with new bounds and frame, a clip rectangle made the meta
 * region is inserted after it, the source records follow up to the end-of-file record, and the
 * file size and record count are patched. Other metafiles are played onto a white bitmap the size
 * of the rectangle, which becomes a one-record enhanced metafile. placeableFromPlain puts a
 * placeable header, sized from the window origin and extent records, in front of a plain Windows
 * metafile.
 */
#include "imaging/metafile/MetafileEdit.h"

#include "imaging/Messages.h"
#include "imaging/metafile/EmfWriter.h"
#include "imaging/metafile/MetafilePlayer.h"
#include "imaging/metafile/Records.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/Exception.h"
#include "platform/canvas/Canvas.h"

#include <cmath>

namespace metafile {

namespace {

QByteArray clippedEmf(QByteArrayView bytes, QSize pictureSize, QRect rect) {
    const platform::ByteCursor c(bytes, msg::invalidMetafile());
    const std::uint32_t headerSize = c.u32leAt(4);
    // The header must lie inside the data and have a length that is a multiple of 4, at least 88
    // bytes.
    if (headerSize < 88 || headerSize % 4 || headerSize > std::uint64_t(bytes.size()))
        throw Exception(msg::invalidMetafile());
    double ppmX = 96 / 25.4, ppmY = 96 / 25.4;
    // Device size in pixels over device size in millimetres; if any is missing or not positive, 96
    // pixels per inch is assumed.
    if (c.i32leAt(72) > 0 && c.i32leAt(76) > 0 && c.i32leAt(80) > 0 && c.i32leAt(84) > 0) {
        ppmX = double(c.i32leAt(72)) / c.i32leAt(80);
        ppmY = double(c.i32leAt(76)) / c.i32leAt(84);
    }
    const double fl = c.i32leAt(24), ft = c.i32leAt(28), fr = c.i32leAt(32), fb = c.i32leAt(36);
    // 0.01 mm per picture pixel along each side.
    const double ux = (fr - fl) / std::max(1, pictureSize.width());
    const double uy = (fb - ft) / std::max(1, pictureSize.height());
    const auto frameX = [&](int x) { return fl + x * ux; };
    const auto frameY = [&](int y) { return ft + y * uy; };
    const auto device = [](double units, double ppm) {
        // Hundredths of a millimetre to device pixels: 1270 at 96 per inch gives 12.7 * 3.78, i.e.
        // 48.
        return int(std::lround(units / 100 * ppm));
    };

    platform::ByteWriter out(bytes.first(headerSize).toByteArray());
    const int cl = device(frameX(rect.left()), ppmX), ct = device(frameY(rect.top()), ppmY);
    const int cr = device(frameX(rect.left() + rect.width()), ppmX);
    const int cb = device(frameY(rect.top() + rect.height()), ppmY);
    out.setI32leAt(8, cl), out.setI32leAt(12, ct);
    // The bounds keep inclusive right and bottom, while the clip rectangle below uses the
    // exclusive cr and cb.
    out.setI32leAt(16, cr - 1), out.setI32leAt(20, cb - 1);
    out.setI32leAt(24, int(std::lround(frameX(rect.left()))));
    out.setI32leAt(28, int(std::lround(frameY(rect.top()))));
    out.setI32leAt(32, int(std::lround(frameX(rect.left() + rect.width()))));
    out.setI32leAt(36, int(std::lround(frameY(rect.top() + rect.height()))));
    // The clip, made the meta region so that the source's own clipping stays inside it.
    out.u32le(std::uint32_t(EmfRecord::IntersectClipRect)).u32le(24);
    out.i32le(cl).i32le(ct).i32le(cr).i32le(cb);
    out.u32le(std::uint32_t(EmfRecord::SetMetaRgn)).u32le(8);
    // The header and the two inserted records.
    std::uint32_t records = 3;
    bool ended = false;
    forEachEmfRecord(bytes, headerSize, [&](EmfRecord type, QByteArrayView record) {
        out.append(record);
        ++records;
        ended = type == EmfRecord::Eof;
        return !ended;
    });
    // A source without an end-of-file record still gets one.
    if (!ended) writeEmfEof(out), ++records;
    // File size and record count in the header.
    out.setU32leAt(48, std::uint32_t(out.size()));
    out.setU32leAt(52, records);
    return out.take();
}

}  // namespace

QByteArray clippedMetafile(QByteArrayView bytes, QSize pictureSize, QRect rect) {
    const Kind kind = kindOf(bytes);
    if (kind == Kind::None) throw Exception(msg::invalidMetafile());
    // The product is taken in 64 bits so that large sides cannot overflow before the limit check.
    if (rect.isEmpty() || std::int64_t(rect.width()) * rect.height() > kMaxBitmapPixels)
        throw Exception(msg::pictureLoadFailed());
    if (kind == Kind::Emf) return clippedEmf(bytes, pictureSize, rect);
    QImage image(rect.size(), QImage::Format_RGB32);
    if (image.isNull()) throw Exception(msg::pictureLoadFailed());
    image.fill(Qt::white);
    platform::Canvas canvas(image);
    // The picture is drawn shifted by the rectangle's top-left: rect (10, 20) on a 100 x 80
    // picture draws it from (-10, -20) to (90, 60).
    play(bytes, canvas,
         {-rect.left(), -rect.top(), pictureSize.width() - rect.left(),
          pictureSize.height() - rect.top()});
    return emfFromImage(image);
}

QByteArray placeableFromPlain(QByteArrayView bytes) {
    const platform::ByteCursor c(bytes);
    if (!c.hasAt(0, 18)) return {};
    const int type = c.u16leAt(0), headerWords = c.u16leAt(2);
    // Only a plain header: type 1 or 2 and 9 header words.
    if ((type != 1 && type != 2) || headerWords != 9) return {};
    int ox = 0, oy = 0, ex = 0, ey = 0;
    forEachWmfRecord(bytes, 18, [&](WmfRecord function, QByteArrayView record) {
        if (function == WmfRecord::Eof) return false;
        const bool origin = function == WmfRecord::SetWindowOrg;
        // The parameters follow the record's 6-byte prefix, y before x; later records overwrite
        // earlier ones.
        if ((origin || function == WmfRecord::SetWindowExt) && record.size() >= 10) {
            const platform::ByteCursor r(record);
            (origin ? oy : ey) = r.i16leAt(6);
            (origin ? ox : ex) = r.i16leAt(8);
        }
        return true;
    });
    // With no extent the picture's size is unknown, so no header is added.
    if (ex == 0 || ey == 0) return {};
    // The min and max allow negative extents: origin (0, 100) with extent (200, -100) gives the
    // box 0, 0, 200, 100.
    return placeableHeader(std::min(ox, ox + ex), std::min(oy, oy + ey), std::max(ox, ox + ex),
                           std::max(oy, oy + ey), 1440) +
           bytes.toByteArray();
}

}  // namespace metafile
