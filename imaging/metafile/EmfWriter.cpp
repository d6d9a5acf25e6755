/*
 * Builds an enhanced metafile in memory: each public member packs its parameters with the
 * little-endian helpers below and passes them to record, which appends type, size and padded
 * parameters to body_ and counts the record. Object-creating calls take a handle from newHandle,
 * which reuses the lowest handle that deleteObject freed before growing handles_. Bitmap records
 * get their DIB from a BMP written by the codec, with offsets computed from each record's fixed
 * size. finish comes last: it puts the 108-byte header, with the record count, handle count,
 * bounds and frame, in front of the body and appends the end-of-file record.
 */
#include "imaging/metafile/EmfWriter.h"

#include "imaging/codecs/Bmp.h"

#include <cmath>

namespace metafile {

using platform::ByteWriter;

namespace {

ByteWriter& point(ByteWriter& b, QPoint p) {
    return b.i32le(p.x()).i32le(p.y());
}
ByteWriter& size(ByteWriter& b, QSize s) {
    return b.i32le(s.width()).i32le(s.height());
}
// RECTL: right and bottom one past the last pixel.
ByteWriter& rect(ByteWriter& b, QRect r) {
    // QRect::right() is left + width - 1, so the width is added instead: QRect(2, 3, 10, 5) is
    // written as 2, 3, 12, 8.
    return b.i32le(r.left()).i32le(r.top()).i32le(r.left() + r.width()).i32le(r.top() + r.height());
}
// The bounds of drawing records are not consulted on playback.
ByteWriter& noBounds(ByteWriter& b) {
    // Right and bottom below left and top, so the rectangle is empty.
    return b.i32le(0).i32le(0).i32le(-1).i32le(-1);
}
// With small, each coordinate is cast to 16 bits, so the caller should pass small only when all
// coordinates fit in an int16.
ByteWriter& pointList(ByteWriter& b, const std::vector<QPoint>& pts, bool small) {
    for (QPoint p : pts) {
        if (small)
            b.i16le(std::int16_t(p.x())).i16le(std::int16_t(p.y()));
        else
            point(b, p);
    }
    return b;
}

// A DIB's information block and bits, split from the BMP the codec writes.
struct DibParts {
    QByteArray info, bits;
};
DibParts dibOf(const QImage& image) {
    const QByteArray bmp = codecs::WriteBmp(image);
    const codecs::BmpLayout l = codecs::ReadBmpLayout(bmp);
    // Skips the 14-byte BMP file header; the info block (header plus colour table) and the pixel
    // bytes follow it back to back.
    return {bmp.mid(14, l.headerAndTable), bmp.mid(14 + l.headerAndTable, l.pixelBytes)};
}
// The offsets and sizes of a DIB that follows the fixed part of a record (`fixed` bytes
// from the record's start), then the DIB itself is appended by the caller.
ByteWriter& dibOffsets(ByteWriter& b, std::uint32_t fixed, const DibParts& dib) {
    const auto info = std::uint32_t(dib.info.size());
    // Writes info offset, info size, bits offset, bits size; the bits start right after the info,
    // e.g. fixed 80 with a 40-byte info gives 80, 40, 120 and the pixel byte count.
    return b.u32le(fixed).u32le(info).u32le(fixed + info).u32le(std::uint32_t(dib.bits.size()));
}

// 96 pixels per inch as device pixels and millimetres.
constexpr int kDevicePixels = 960, kDeviceMm = 254;

}  // namespace

EmfWriter::EmfWriter(QSize size) : size_(size) {}

// The size field is filled in after the parameters are padded, so it covers type, size and
// padding: 3 parameter bytes give a 12-byte record.
void EmfWriter::record(EmfRecord type, QByteArrayView params) {
    const qsizetype start = body_.position();
    body_.u32le(std::uint32_t(type));
    const qsizetype length = body_.placeholder32();
    body_.append(params).padTo(4);
    body_.setLength32At(length, start);
    ++records_;
}

void EmfWriter::setMapMode(int mode) {
    record(EmfRecord::SetMapMode, ByteWriter().i32le(mode).bytes());
}
void EmfWriter::setWindowOrg(QPoint p) {
    ByteWriter b;
    record(EmfRecord::SetWindowOrgEx, point(b, p).bytes());
}
void EmfWriter::setWindowExt(QSize s) {
    ByteWriter b;
    record(EmfRecord::SetWindowExtEx, size(b, s).bytes());
}
void EmfWriter::setViewportOrg(QPoint p) {
    ByteWriter b;
    record(EmfRecord::SetViewportOrgEx, point(b, p).bytes());
}
void EmfWriter::setViewportExt(QSize s) {
    ByteWriter b;
    record(EmfRecord::SetViewportExtEx, size(b, s).bytes());
}
void EmfWriter::setWorldTransform(const QTransform& t) {
    ByteWriter b;
    // Matrix in m11, m12, m21, m22, dx, dy order, each narrowed to a 32-bit float.
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) b.f32le(float(v));
    record(EmfRecord::SetWorldTransform, b.bytes());
}
void EmfWriter::setTextColor(TColor c) {
    record(EmfRecord::SetTextColor, ByteWriter().u32le(std::uint32_t(c)).bytes());
}
void EmfWriter::setBkColor(TColor c) {
    record(EmfRecord::SetBkColor, ByteWriter().u32le(std::uint32_t(c)).bytes());
}
void EmfWriter::setBkMode(int mode) {
    record(EmfRecord::SetBkMode, ByteWriter().i32le(mode).bytes());
}
void EmfWriter::setTextAlign(int align) {
    record(EmfRecord::SetTextAlign, ByteWriter().i32le(align).bytes());
}
void EmfWriter::setPolyFillMode(int mode) {
    record(EmfRecord::SetPolyFillMode, ByteWriter().i32le(mode).bytes());
}
void EmfWriter::setRop2(int rop) {
    record(EmfRecord::SetRop2, ByteWriter().i32le(rop).bytes());
}
void EmfWriter::saveDC() {
    record(EmfRecord::SaveDC);
}
void EmfWriter::restoreDC(int relative) {
    record(EmfRecord::RestoreDC, ByteWriter().i32le(relative).bytes());
}
void EmfWriter::intersectClipRect(QRect r) {
    ByteWriter b;
    record(EmfRecord::IntersectClipRect, rect(b, r).bytes());
}
void EmfWriter::excludeClipRect(QRect r) {
    ByteWriter b;
    record(EmfRecord::ExcludeClipRect, rect(b, r).bytes());
}
void EmfWriter::setMetaRegion() {
    record(EmfRecord::SetMetaRgn);
}

std::uint32_t EmfWriter::newHandle() {
    // freed_ is ordered, so its first element is the lowest free handle; only when none is free
    // does the count grow.
    if (!freed_.empty()) {
        const std::uint32_t h = *freed_.begin();
        freed_.erase(freed_.begin());
        return h;
    }
    return handles_++;
}

std::uint32_t EmfWriter::createPen(int style, int width, TColor color) {
    const std::uint32_t h = newHandle();
    ByteWriter b;
    // The pen width goes out as a point whose second coordinate is 0.
    b.u32le(h).i32le(style).i32le(width).i32le(0).u32le(std::uint32_t(color));
    record(EmfRecord::CreatePen, b.bytes());
    return h;
}
std::uint32_t EmfWriter::createBrush(int style, TColor color, int hatch) {
    const std::uint32_t h = newHandle();
    ByteWriter b;
    b.u32le(h).i32le(style).u32le(std::uint32_t(color)).i32le(hatch);
    record(EmfRecord::CreateBrushIndirect, b.bytes());
    return h;
}
std::uint32_t EmfWriter::createPatternBrush(const QImage& pattern) {
    const std::uint32_t h = newHandle();
    const DibParts dib = dibOf(pattern);
    ByteWriter b;
    // Usage 0; the fixed part is 8 (type and size) + 4 (handle) + 4 (usage) + 16 (offsets) = 32
    // bytes, where the DIB starts.
    b.u32le(h).u32le(0);
    dibOffsets(b, 32, dib).append(dib.info).append(dib.bits);
    record(EmfRecord::CreateDIBPatternBrushPt, b.bytes());
    return h;
}
std::uint32_t EmfWriter::createFont(int height, const QString& face, int weight, int escapement) {
    const std::uint32_t h = newHandle();
    ByteWriter b;
    // Width 0, then the escapement written twice, into both the escapement and orientation fields.
    b.u32le(h).i32le(height).i32le(0).i32le(escapement).i32le(escapement).i32le(weight);
    b.u8(0).u8(0).u8(0).u8(128);  // italic, underline, strike-out, character set
    b.zeros(4);                   // precisions, quality, pitch
    // The face name fills 32 UTF-16 units: shorter names are zero-padded, longer ones cut at 32,
    // and a 32-unit name has no terminating zero.
    for (int i = 0; i < 32; ++i) b.u16le(i < face.size() ? face[i].unicode() : 0);
    record(EmfRecord::ExtCreateFontIndirectW, b.bytes());
    return h;
}
void EmfWriter::selectObject(std::uint32_t handle) {
    record(EmfRecord::SelectObject, ByteWriter().u32le(handle).bytes());
}
void EmfWriter::deleteObject(std::uint32_t handle) {
    record(EmfRecord::DeleteObject, ByteWriter().u32le(handle).bytes());
    // Only handles handed out by newHandle are recycled; stock handles (0x80000000 | index) and 0
    // fall outside this range, and a repeated delete adds nothing to the set.
    if (handle > 0 && handle < handles_) freed_.insert(handle);
}

void EmfWriter::moveTo(QPoint p) {
    ByteWriter b;
    record(EmfRecord::MoveToEx, point(b, p).bytes());
}
void EmfWriter::lineTo(QPoint p) {
    ByteWriter b;
    record(EmfRecord::LineTo, point(b, p).bytes());
}
void EmfWriter::rectangle(QRect r) {
    ByteWriter b;
    record(EmfRecord::Rectangle, rect(b, r).bytes());
}
void EmfWriter::ellipse(QRect r) {
    ByteWriter b;
    record(EmfRecord::Ellipse, rect(b, r).bytes());
}
void EmfWriter::roundRect(QRect r, QSize corner) {
    ByteWriter b;
    rect(b, r);
    // Corner width and height follow the rectangle.
    record(EmfRecord::RoundRect, size(b, corner).bytes());
}
void EmfWriter::arc(EmfRecord type, QRect box, QPoint start, QPoint end) {
    ByteWriter b;
    rect(b, box);
    point(b, start);
    record(type, point(b, end).bytes());
}

void EmfWriter::points(EmfRecord type, const std::vector<QPoint>& pts, bool small) {
    ByteWriter b;
    // Bounds, then the point count, then the points.
    noBounds(b).u32le(std::uint32_t(pts.size()));
    record(type, pointList(b, pts, small).bytes());
}
void EmfWriter::polygon(const std::vector<QPoint>& pts, bool small) {
    points(small ? EmfRecord::Polygon16 : EmfRecord::Polygon, pts, small);
}
void EmfWriter::polyline(const std::vector<QPoint>& pts, bool small) {
    points(small ? EmfRecord::Polyline16 : EmfRecord::Polyline, pts, small);
}
void EmfWriter::polyBezier(const std::vector<QPoint>& pts) {
    points(EmfRecord::PolyBezier, pts, false);
}
void EmfWriter::polyPolygon(const std::vector<std::vector<QPoint>>& polys, bool small) {
    ByteWriter b;
    std::uint32_t total = 0;
    // The record carries the total point count first, then each polygon's count, then all points
    // back to back.
    for (const auto& p : polys) total += std::uint32_t(p.size());
    noBounds(b).u32le(std::uint32_t(polys.size())).u32le(total);
    for (const auto& p : polys) b.u32le(std::uint32_t(p.size()));
    for (const auto& poly : polys) pointList(b, poly, small);
    record(small ? EmfRecord::PolyPolygon16 : EmfRecord::PolyPolygon, b.bytes());
}
void EmfWriter::beginPath() {
    record(EmfRecord::BeginPath);
}
void EmfWriter::endPath() {
    record(EmfRecord::EndPath);
}
void EmfWriter::closeFigure() {
    record(EmfRecord::CloseFigure);
}
void EmfWriter::fillPath() {
    ByteWriter b;
    record(EmfRecord::FillPath, noBounds(b).bytes());
}
void EmfWriter::strokePath() {
    ByteWriter b;
    record(EmfRecord::StrokePath, noBounds(b).bytes());
}
void EmfWriter::selectClipPath(int mode) {
    record(EmfRecord::SelectClipPath, ByteWriter().i32le(mode).bytes());
}

void EmfWriter::textOut(QPoint p, const QString& text, const std::vector<int>& dx) {
    // Bounds, graphics mode, scales, then EMRTEXT; the string and the advances follow.
    ByteWriter b;
    // Graphics mode 1 and both scales 1.
    noBounds(b).i32le(1).f32le(1).f32le(1);
    const std::uint32_t n = std::uint32_t(text.size());
    // The string offset from the record's start: 8 (type, size) + 16 (bounds) + 4 (mode) + 8
    // (scales) + 40 (point, count, offset, options, rectangle, advance offset) = 76.
    const std::uint32_t offString = 76;
    // Two bytes per character rounded up to 4: three characters take 6 bytes, padded to 8, so the
    // advances start at 84.
    const std::uint32_t stringBytes = (n * 2 + 3) / 4 * 4;
    point(b, p).u32le(n).u32le(offString).u32le(0);
    noBounds(b).u32le(dx.empty() ? 0 : offString + stringBytes);
    for (QChar ch : text) b.u16le(ch.unicode());
    b.padTo(4);
    for (int a : dx) b.i32le(a);
    record(EmfRecord::ExtTextOutW, b.bytes());
}

void EmfWriter::stretchDIBits(QRect dest, const QImage& image, std::uint32_t rop) {
    // Without alpha the pixels go to a 24-bit BGR DIB; with alpha to a 32-bit one, so the alpha
    // channel is kept.
    const DibParts dib =
        dibOf(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                      : image.convertToFormat(QImage::Format_BGR888));
    ByteWriter b;
    noBounds(b);
    point(b, dest.topLeft()).i32le(0).i32le(0);
    size(b, image.size());
    // The fixed part: 8 + 16 (bounds) + 8 (destination) + 8 (source origin) + 8 (source size) + 16
    // (offsets) + 4 (usage 0) + 4 (raster operation) + 8 (destination size) = 80.
    dibOffsets(b, 80, dib).u32le(0).u32le(rop);
    size(b, dest.size()).append(dib.info).append(dib.bits);
    record(EmfRecord::StretchDIBits, b.bytes());
}

void EmfWriter::alphaBlend(QRect dest, const QImage& image, int constantAlpha) {
    // The premultiplied pixels' bytes written as a plain 32-bit bitmap.
    QImage pre = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Relabelling without conversion keeps the premultiplied byte values, so the codec writes them
    // as they are instead of undoing the premultiplication.
    pre.reinterpretAsFormat(QImage::Format_ARGB32);
    const DibParts dib = dibOf(pre);
    ByteWriter b;
    noBounds(b);
    point(b, dest.topLeft());
    // Blend function bytes: operation 0, flags 0, the constant alpha (only its low 8 bits, so 256
    // becomes 0), then 1 in the top byte.
    size(b, dest.size()).u32le(std::uint32_t(constantAlpha & 0xFF) << 16 | (1u << 24));
    b.i32le(0).i32le(0);
    for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) b.f32le(v);
    b.u32le(0).u32le(0);
    // The fixed part: 8 + 16 + 8 + 8 + 4 (blend) + 8 (source origin) + 24 (transform) + 8 (colour,
    // usage) + 16 (offsets) + 8 (source size) = 108.
    dibOffsets(b, 108, dib);
    size(b, image.size()).append(dib.info).append(dib.bits);
    record(EmfRecord::AlphaBlend, b.bytes());
}

QByteArray EmfWriter::finish() const {
    constexpr std::uint32_t kHeaderSize = 108, kEofSize = 20;
    // Known before writing, since the header and end-of-file record have fixed sizes.
    const std::uint32_t total = kHeaderSize + std::uint32_t(body_.size()) + kEofSize;
    ByteWriter out;
    out.reserve(total);
    out.u32le(std::uint32_t(EmfRecord::Header)).u32le(kHeaderSize);
    // Bounds in device pixels with inclusive right and bottom, hence the -1.
    out.i32le(0).i32le(0).i32le(size_.width() - 1).i32le(size_.height() - 1);
    // The frame in 0.01 mm at 96 pixels per inch.
    out.i32le(0).i32le(0);
    // 2540 hundredths of a millimetre per inch over 96 pixels: a 96-pixel-wide picture gives a
    // frame 2540 wide.
    out.i32le(int(std::lround(size_.width() * 2540.0 / 96)));
    out.i32le(int(std::lround(size_.height() * 2540.0 / 96)));
    // The record count adds the header and the end-of-file record to those in the body.
    out.u32le(kEmfSignature).u32le(0x10000).u32le(total).u32le(records_ + 2);
    // handles_ counts the reserved handle 0 as well; it is cut to 16 bits here.
    out.u16le(std::uint16_t(handles_)).u16le(0);
    out.u32le(0).u32le(0).u32le(0);
    out.i32le(kDevicePixels).i32le(kDevicePixels).i32le(kDeviceMm).i32le(kDeviceMm);
    out.u32le(0).u32le(0).u32le(0);
    // The same 254 mm reference size in micrometres.
    out.i32le(kDeviceMm * 1000).i32le(kDeviceMm * 1000);
    out.append(body_.bytes());
    writeEmfEof(out);
    return out.take();
}

QByteArray emfFromImage(const QImage& image) {
    EmfWriter w(image.size());
    // A destination the picture's own size, so pixels map one to one.
    w.stretchDIBits(QRect(QPoint(0, 0), image.size()), image);
    return w.finish();
}

}  // namespace metafile
