// Enhanced metafile records: a header record, then records of a 32-bit type and a 32-bit
// size (a multiple of 4, header included) up to the end-of-file record.
#include "imaging/Messages.h"
#include "imaging/metafile/Dib.h"
#include "imaging/metafile/GdiContext.h"
#include "imaging/metafile/Players.h"
#include "imaging/metafile/Records.h"
#include "platform/ByteCursor.h"
#include "platform/ShiftJis.h"

#include <QtEndian>
#include <cmath>
#include <unordered_map>

namespace metafile {

namespace {

using platform::ByteCursor;

// Reading one record; running out of its bytes raises, and the record is skipped.
class Record {
public:
    // Offsets are counted from the start of the record, its type and size included. Any read past
    // its bytes raises with the invalid-metafile message.
    explicit Record(QByteArrayView bytes) : c_(bytes, msg::invalidMetafile()) {}
    qsizetype size() const { return c_.size(); }
    std::int32_t i32(qsizetype at) const { return c_.i32leAt(at); }
    std::uint32_t u32(qsizetype at) const { return c_.u32leAt(at); }
    std::int16_t i16(qsizetype at) const { return c_.i16leAt(at); }
    std::uint8_t u8(qsizetype at) const { return c_.u8At(at); }
    // Reinterprets the little-endian 32-bit pattern as a float; memcpy copies the bits without
    // breaking aliasing rules.
    float f32(qsizetype at) const {
        const std::uint32_t u = u32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    QPointF point(qsizetype at) const { return QPointF(i32(at), i32(at + 4)); }
    QSizeF size(qsizetype at) const { return QSizeF(i32(at), i32(at + 4)); }
    // RECTL, both corners inclusive as GDI gives them to shape calls.
    QRectF rect(qsizetype at) const {
        // Width is right minus left, not plus one: {10, 20, 30, 40} gives a 20 x 20 box.
        return QRectF(QPointF(i32(at), i32(at + 4)), QPointF(i32(at + 8), i32(at + 12)));
    }
    QByteArrayView view(qsizetype at, qsizetype n) const { return c_.viewAt(at, n); }
    bool has(qsizetype at, qsizetype n) const { return c_.hasAt(at, n); }
    // `count` points from `at`, 16 or 32 bits each coordinate.
    std::vector<QPointF> points(qsizetype at, std::uint32_t count, bool small) const {
        // Each point takes two int16 (4 bytes) or two int32 (8 bytes); e.g. 3 small points need 12
        // bytes.
        const qsizetype each = small ? 4 : 8;
        (void)view(at, qsizetype(count) * each);  // raises when they are not all there
        // The reserve comes after the length check, so a huge count in bad data raises before any
        // memory is taken.
        std::vector<QPointF> pts;
        pts.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const qsizetype p = at + qsizetype(i) * each;
            pts.emplace_back(small ? QPointF(i16(p), i16(p + 2)) : point(p));
        }
        return pts;
    }
    QTransform xform(qsizetype at) const {
        return QTransform(f32(at), f32(at + 4), f32(at + 8), f32(at + 12), f32(at + 16),
                          f32(at + 20));
    }

private:
    ByteCursor c_;
};

// Rejects NaN or infinity in any field, and linear coefficients of 1e9 or more; translations only
// need to be finite. A rejected transform leaves the world transform as it was.
bool finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy()) &&
           std::abs(t.m11()) < 1e9 && std::abs(t.m12()) < 1e9 && std::abs(t.m21()) < 1e9 &&
           std::abs(t.m22()) < 1e9;
}

// A region's rectangles (RGNDATA: a 32-byte header, then RECTLs), picture device units.
QRegion regionData(const Record& r, qsizetype at, std::uint32_t size) {
    // Shorter than the 32-byte header gives an empty region. The rectangle count sits at header
    // offset 8, and the view raises when the rectangles are not all present.
    if (size < 32) return {};
    const std::uint32_t count = r.u32(at + 8);
    (void)r.view(at + 32, qsizetype(count) * 16);
    QRegion out;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype p = at + 32 + qsizetype(i) * 16;
        // RECTL right and bottom are exclusive here, so {0, 0, 10, 5} becomes a 10 x 5 QRect.
        out += QRect(QPoint(r.i32(p), r.i32(p + 4)), QPoint(r.i32(p + 8) - 1, r.i32(p + 12) - 1));
    }
    return out;
}

// A region of picture device units as canvas device pixels.
QRegion toCanvas(const GdiContext& dc, const QRegion& picture) {
    // Maps the inclusive top-left and the exclusive bottom-right of each rectangle. Taking min and
    // max keeps a mirrored mapping from giving an inverted rectangle, and the final -1 makes the
    // corner inclusive again.
    QRegion out;
    for (const QRect& r : picture) {
        const QPointF a = dc.reference().map(QPointF(r.left(), r.top()));
        const QPointF b = dc.reference().map(QPointF(r.right() + 1, r.bottom() + 1));
        out +=
            QRect(QPoint(clampDevice(std::min(a.x(), b.x())), clampDevice(std::min(a.y(), b.y()))),
                  QPoint(clampDevice(std::max(a.x(), b.x())) - 1,
                         clampDevice(std::max(a.y(), b.y())) - 1));
    }
    return out;
}

// A DIB referred to by offsets and sizes from the record's start.
QImage recordDib(const Record& r, qsizetype offBmi, qsizetype cbBmi, qsizetype offBits,
                 qsizetype cbBits, bool* bottomUp = nullptr, bool alpha = false) {
    // A zero header size, or a header or bits outside the record, gives a null image. Callers
    // check for that.
    if (cbBmi == 0 || !r.has(offBmi, cbBmi) || !r.has(offBits, cbBits)) return {};
    return decodeDib(r.view(offBmi, cbBmi), r.view(offBits, cbBits), bottomUp, alpha);
}

// The index arrives with its high bit already cleared. 0 to 4 are solid brushes from white to
// black, and 5 is brush style 1. 6 and 7 are white and black pens, and 8 is pen style 5. 18 and 19
// repeat a white brush and a black pen. The font indexes keep GdiObject's default font. Anything
// else is Other, which select ignores.
GdiObject stockObject(std::uint32_t n) {
    GdiObject o;
    const auto brush = [&](int style, TColor c) {
        o.type = GdiObject::Type::Brush;
        o.brush.style = style;
        o.brush.color = c;
    };
    const auto pen = [&](int style, TColor c) {
        o.type = GdiObject::Type::Pen;
        o.pen.style = style;
        o.pen.color = c;
    };
    switch (n) {
        case 0:
            brush(0, 0xFFFFFF);
            break;
        case 1:
            brush(0, 0xC0C0C0);
            break;
        case 2:
            brush(0, 0x808080);
            break;
        case 3:
            brush(0, 0x404040);
            break;
        case 4:
            brush(0, 0x000000);
            break;
        case 5:
            brush(1, 0);
            break;
        case 6:
            pen(0, 0xFFFFFF);
            break;
        case 7:
            pen(0, 0x000000);
            break;
        case 8:
            pen(5, 0);
            break;
        case 18:
            brush(0, 0xFFFFFF);
            break;
        case 19:
            pen(0, 0x000000);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            o.type = GdiObject::Type::Font;
            break;
        default:
            o.type = GdiObject::Type::Other;
            break;
    }
    return o;
}

// Plays the records onto a GdiContext built in run. objects_ maps handle indexes to the pens,
// brushes, fonts and palettes the records create. handles_, taken from the header, bounds the
// indexes that store keeps.
class EmfPlayer {
public:
    EmfPlayer(QByteArrayView bytes, platform::Canvas& canvas, const QRect& dest)
        : bytes_(bytes), canvas_(canvas), dest_(dest) {}

    PlayReport run();

private:
    void record(EmfRecord type, const Record& r);
    void select(std::uint32_t index);
    void text(const Record& r, bool wide);
    void blit(EmfRecord type, const Record& r);
    void stretchDib(EmfRecord type, const Record& r);

    QByteArrayView bytes_;
    platform::Canvas& canvas_;
    QRect dest_;
    std::unique_ptr<GdiContext> dc_;
    std::unordered_map<std::uint32_t, GdiObject> objects_;
    std::uint32_t handles_ = 0;
    PlayReport report_;
};

// The header fields read reach offset 84. A shorter input raises out of run, because only
// record-level failures are caught below.
PlayReport EmfPlayer::run() {
    report_.kind = Kind::Emf;
    const Record h(bytes_.first(std::min<qsizetype>(bytes_.size(), 108)));
    const std::uint32_t headerSize = h.u32(4);
    // Only the low 16 bits of the header's handle count are used.
    handles_ = h.u32(56) & 0xFFFF;
    Reference ref;
    const double devX = h.i32(72), devY = h.i32(76), mmX = h.i32(80), mmY = h.i32(84);
    // Pixels per millimetre come from the device size in pixels and in millimetres. Without four
    // positive values, Reference keeps its own defaults.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        ref.pixelsPerMmX = devX / mmX;
        ref.pixelsPerMmY = devY / mmY;
    }
    // The frame (0.01 mm, corners inclusive) in picture device units, fitted into the
    // destination; a frame without area falls back to the bounds.
    QRectF frame(
        QPointF(h.i32(24) / 100.0 * ref.pixelsPerMmX, h.i32(28) / 100.0 * ref.pixelsPerMmY),
        QPointF(h.i32(32) / 100.0 * ref.pixelsPerMmX, h.i32(36) / 100.0 * ref.pixelsPerMmY));
    // Example: frame corners (0, 0) and (10000, 5000) at 4 px/mm give a 400 x 200 unit frame. The
    // bounds fallback adds 1 because its corners are inclusive.
    if (frame.width() <= 0 || frame.height() <= 0)
        frame = QRectF(QPointF(h.i32(8), h.i32(12)), QPointF(h.i32(16) + 1.0, h.i32(20) + 1.0));
    // The 1 x 1 last resort keeps the scale below from dividing by zero.
    if (frame.width() <= 0 || frame.height() <= 0) frame = QRectF(0, 0, 1, 1);
    // Maps the frame onto dest. Frame 400 x 200 and dest 800 x 400 at (10, 10) send (400, 200) to
    // (810, 410).
    ref.base =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(dest_.width() / frame.width(), dest_.height() / frame.height()) *
        QTransform::fromTranslate(dest_.left(), dest_.top());
    dc_ = std::make_unique<GdiContext>(canvas_, ref);
    // Drawing is confined to the destination before any record runs; the clip is reset after the
    // meta region is set.
    dc_->state().meta &= QRegion(dest_);
    dc_->resetClip();

    // The header counts as the first record. truncated stays true unless an end-of-file record is
    // reached.
    report_.records = 1;
    report_.truncated = true;
    // The first record starts at the header size rounded down to a multiple of 4, and at least 8;
    // e.g. 110 gives 108.
    const qsizetype first = std::max<qsizetype>(headerSize, 8) & ~qsizetype(3);
    forEachEmfRecord(bytes_, first, [&](EmfRecord type, QByteArrayView bytes) {
        ++report_.records;
        if (type == EmfRecord::Eof) {
            report_.truncated = false;
            return false;
        }
        try {
            record(type, Record(bytes));
        } catch (const Exception&) {
            countSkipped(report_, type);  // a record cut short
        }
        return true;
    });
    // A path still open at the end is abandoned rather than drawn.
    if (canvas_.inPath()) canvas_.abortPath();
    return report_;
}

// A set high bit marks a stock object. An unknown handle leaves the state unchanged, and so do
// palettes and other objects.
void EmfPlayer::select(std::uint32_t index) {
    GdiObject o;
    if (index & 0x80000000u) {
        o = stockObject(index & 0x7FFFFFFFu);
    } else {
        const auto it = objects_.find(index);
        if (it == objects_.end()) return;
        o = it->second;
    }
    auto& s = dc_->state();
    switch (o.type) {
        case GdiObject::Type::Pen:
            s.pen = o.pen;
            break;
        case GdiObject::Type::Brush:
            s.brush = o.brush;
            break;
        case GdiObject::Type::Font:
            s.font = o.font;
            break;
        default:
            break;
    }
}

void EmfPlayer::record(EmfRecord type, const Record& r) {
    GdiContext& dc = *dc_;
    auto& s = dc.state();
    // Indexes 0 and handles_ or above are dropped, so a header with no handles stores nothing.
    // Reusing an index replaces the old object.
    const auto store = [&](std::uint32_t index, GdiObject o) {
        if (index == 0 || index >= std::max<std::uint32_t>(handles_, 1)) return;
        objects_[index] = std::move(o);
    };
    switch (type) {
        case EmfRecord::PolyBezier:
        case EmfRecord::PolyBezier16:
            // Point count at 24, points from 28; the To variants differ only in the true passed as
            // the second argument.
            dc.polyBezier(r.points(28, r.u32(24), type == EmfRecord::PolyBezier16), false);
            return;
        case EmfRecord::Polygon:
        case EmfRecord::Polygon16:
            dc.polygons({r.points(28, r.u32(24), type == EmfRecord::Polygon16)});
            return;
        case EmfRecord::Polyline:
        case EmfRecord::Polyline16:
            dc.polyline(r.points(28, r.u32(24), type == EmfRecord::Polyline16));
            return;
        case EmfRecord::PolyBezierTo:
        case EmfRecord::PolyBezierTo16:
            dc.polyBezier(r.points(28, r.u32(24), type == EmfRecord::PolyBezierTo16), true);
            return;
        case EmfRecord::PolylineTo:
        case EmfRecord::PolylineTo16:
            dc.polylineTo(r.points(28, r.u32(24), type == EmfRecord::PolylineTo16));
            return;
        case EmfRecord::PolyPolyline:
        case EmfRecord::PolyPolygon:
        case EmfRecord::PolyPolyline16:
        case EmfRecord::PolyPolygon16: {
            const bool small =
                type == EmfRecord::PolyPolyline16 || type == EmfRecord::PolyPolygon16;
            const std::uint32_t polys = r.u32(24), total = r.u32(28);
            (void)r.view(32, qsizetype(polys) * 4);
            const std::vector<QPointF> all = r.points(32 + qsizetype(polys) * 4, total, small);
            std::vector<std::vector<QPointF>> parts;
            size_t at = 0;
            for (std::uint32_t i = 0; i < polys; ++i) {
                const std::uint32_t n = r.u32(32 + qsizetype(i) * 4);
                // A count larger than the points left ends the list and keeps the polygons before
                // it; e.g. counts 3 and 5 over 6 points keep only the first.
                if (n > all.size() - at) break;
                parts.emplace_back(all.begin() + long(at), all.begin() + long(at + n));
                at += n;
            }
            if (type == EmfRecord::PolyPolyline || type == EmfRecord::PolyPolyline16)
                dc.polylines(parts);
            else
                dc.polygons(parts);
            return;
        }
        case EmfRecord::SetWindowExtEx:
        case EmfRecord::SetViewportExtEx: {
            const QSizeF e = r.size(8);
            // A zero extent is ignored, keeping the previous one.
            if (e.width() == 0 || e.height() == 0) return;
            (type == EmfRecord::SetWindowExtEx ? s.windowExt : s.viewportExt) = e;
            dc.changedMapping();
            return;
        }
        case EmfRecord::SetWindowOrgEx:
        case EmfRecord::SetViewportOrgEx:
            (type == EmfRecord::SetWindowOrgEx ? s.windowOrg : s.viewportOrg) = r.point(8);
            dc.changedMapping();
            return;
        case EmfRecord::SetBrushOrgEx:  // patterns stay tiled from the device origin
        case EmfRecord::SetMapperFlags:
        case EmfRecord::SetColorAdjustment:
        case EmfRecord::SelectPalette:
        case EmfRecord::SetPaletteEntries:
        case EmfRecord::ResizePalette:
        case EmfRecord::RealizePalette:
        case EmfRecord::SetMiterLimit:
        case EmfRecord::FlattenPath:  // paths are flattened when used
        case EmfRecord::SetIcmMode:
        case EmfRecord::SetLayout:
            // These records change nothing, yet unlike the default case they are not counted as
            // skipped.
            return;
        case EmfRecord::SetPixelV:
            dc.setPixel(r.point(8), colorRef(r.u32(16)));
            return;
        case EmfRecord::SetMapMode:
            dc.setMapMode(r.i32(8));
            return;
        case EmfRecord::SetBkMode:
            s.bkMode = r.i32(8);
            return;
        case EmfRecord::SetPolyFillMode:
            s.polyFill = r.i32(8);
            return;
        case EmfRecord::SetRop2:
            s.rop2 = r.i32(8);
            return;
        case EmfRecord::SetStretchBltMode:
            s.stretchMode = r.i32(8);
            return;
        case EmfRecord::SetTextAlign:
            s.textAlign = r.i32(8);
            return;
        case EmfRecord::SetTextColor:
            s.textColor = colorRef(r.u32(8));
            return;
        case EmfRecord::SetBkColor:
            s.bkColor = colorRef(r.u32(8));
            return;
        case EmfRecord::OffsetClipRgn:
            dc.offsetClip(r.point(8));
            return;
        case EmfRecord::MoveToEx:
            dc.moveTo(r.point(8));
            return;
        case EmfRecord::SetMetaRgn:
            dc.setMetaRegion();
            return;
        case EmfRecord::ExcludeClipRect:
        case EmfRecord::IntersectClipRect: {
            const QRectF box = r.rect(8);
            const QRegion rgn = dc.deviceRect(QRectF(box.topLeft(), box.bottomRight()));
            // Uses the same mode numbers that ExtSelectClipRgn records carry: 1 for intersection,
            // 4 for exclusion.
            dc.combineClip(rgn, type == EmfRecord::IntersectClipRect ? 1 : 4);
            return;
        }
        case EmfRecord::ScaleViewportExtEx:
        case EmfRecord::ScaleWindowExtEx: {
            const double xn = r.i32(8), xd = r.i32(12), yn = r.i32(16), yd = r.i32(20);
            // Any zero numerator or denominator leaves the extent alone. Otherwise a width of 1000
            // with 1/2 becomes 500.
            if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
            QSizeF& e = type == EmfRecord::ScaleViewportExtEx ? s.viewportExt : s.windowExt;
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
            dc.changedMapping();
            return;
        }
        case EmfRecord::SaveDC:
            dc.save();
            return;
        case EmfRecord::RestoreDC:
            dc.restore(r.i32(8));
            return;
        case EmfRecord::SetWorldTransform: {
            const QTransform t = r.xform(8);
            // A transform that fails the check is dropped, but the mapping is recomputed anyway.
            if (finite(t)) s.world = t;
            dc.changedMapping();
            return;
        }
        case EmfRecord::ModifyWorldTransform: {
            const QTransform t = r.xform(8);
            // Mode 1 resets, 2 applies t before the current transform (QTransform composes left to
            // right), 3 after it, and 4 replaces it. Any other mode keeps the transform.
            const std::uint32_t mode = r.u32(32);
            QTransform w = s.world;
            if (mode == 1)
                w = QTransform();
            else if (mode == 2)
                w = t * w;
            else if (mode == 3)
                w = w * t;
            else if (mode == 4)
                w = t;
            if (finite(w)) s.world = w;
            dc.changedMapping();
            return;
        }
        case EmfRecord::SelectObject:
            select(r.u32(8));
            return;
        // Style at 12, width at 16, colour at 24. A width of 1 or less is drawn cosmetic.
        case EmfRecord::CreatePen: {  // LOGPEN
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            o.pen.style = int(r.u32(12));
            o.pen.width = r.i32(16);
            o.pen.cosmetic = o.pen.width <= 1;
            o.pen.color = colorRef(r.u32(24));
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::ExtCreatePen: {  // LOGPEN_EX after the DIB offsets
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            const std::uint32_t style = r.u32(28);
            o.pen.style = int(style & 0xF);
            o.pen.width = r.u32(32);
            // A pen is cosmetic when its type bits are zero or its width is at most 1.
            o.pen.cosmetic = (style & 0x000F0000u) == 0 || o.pen.width <= 1;
            o.pen.color = colorRef(r.u32(40));
            // Brush style 1 at 36 is a hollow brush; the pen becomes style 5, the same style as
            // stock pen 8.
            if (r.u32(36) == 1) o.pen.style = 5;  // a hollow brush draws nothing
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::CreateBrushIndirect: {  // LOGBRUSH32
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            const std::uint32_t style = r.u32(12);
            // Styles 1 and 2 are kept; every other style, e.g. 3, becomes 0.
            o.brush.style = style == 1 ? 1 : style == 2 ? 2 : 0;
            o.brush.color = colorRef(r.u32(16));
            o.brush.hatch = int(r.u32(20));
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::CreateMonoBrush:
        case EmfRecord::CreateDIBPatternBrushPt: {
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            o.brush.style = 3;
            // Header offset and size at 16 and 20, bits offset and size at 24 and 28.
            QImage pattern = recordDib(r, r.u32(16), r.u32(20), r.u32(24), r.u32(28));
            if (pattern.format() == QImage::Format_Mono) {
                // Monochrome patterns take the colours when they are created.
                pattern.setColor(0, platform::colorToRgb(s.textColor));
                // The colours are copied now, so later SetTextColor or SetBkColor records do not
                // change this brush.
                pattern.setColor(1, platform::colorToRgb(s.bkColor));
            }
            o.brush.pattern = pattern.convertToFormat(QImage::Format_RGB32);
            // A pattern that does not decode leaves a solid brush of the default colour.
            if (o.brush.pattern.isNull()) o.brush.style = 0;
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::DeleteObject:
            // Stock indexes are never in the map, so deleting one does nothing.
            objects_.erase(r.u32(8));
            return;
        case EmfRecord::AngleArc:
            // Centre at 8, radius at 16, then start and sweep angles as floats.
            dc.angleArc(r.point(8), r.u32(16), r.f32(20), r.f32(24));
            return;
        case EmfRecord::Ellipse:
            dc.ellipse(r.rect(8));
            return;
        case EmfRecord::Rectangle:
            dc.rectangle(r.rect(8));
            return;
        case EmfRecord::RoundRect:
            dc.roundRect(r.rect(8), r.size(24));
            return;
        case EmfRecord::Arc:
        case EmfRecord::Chord:
        case EmfRecord::Pie:
        case EmfRecord::ArcTo: {
            const int kind = type == EmfRecord::Arc     ? 0
                             : type == EmfRecord::ArcTo ? 1
                             : type == EmfRecord::Pie   ? 2
                                                        : 3;
            dc.arc(kind, r.rect(8), r.point(24), r.point(32));
            return;
        }
        case EmfRecord::CreatePalette: {  // keeps its slot
            GdiObject o;
            o.type = GdiObject::Type::Other;
            // An Other object fills the slot so later handles stay at their indexes; select
            // ignores it.
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::LineTo:
            dc.lineTo(r.point(8));
            return;
        case EmfRecord::PolyDraw:
        case EmfRecord::PolyDraw16: {  // points, then one type byte each
            const std::uint32_t n = r.u32(24);
            const bool small = type == EmfRecord::PolyDraw16;
            const std::vector<QPointF> pts = r.points(28, n, small);
            // One type byte per point follows the points; the view raises when any is missing.
            const QByteArrayView t = r.view(28 + qsizetype(n) * (small ? 4 : 8), n);
            dc.polyDraw(pts, std::vector<std::uint8_t>(t.begin(), t.end()));
            return;
        }
        case EmfRecord::SetArcDirection:
            // 2 means clockwise; any other value means counterclockwise.
            s.clockwise = r.i32(8) == 2;
            return;
        case EmfRecord::BeginPath:
            dc.beginPath();
            return;
        case EmfRecord::EndPath:
            dc.endPath();
            return;
        case EmfRecord::CloseFigure:
            dc.closeFigure();
            return;
        case EmfRecord::FillPath:
            dc.fillPath();
            return;
        case EmfRecord::StrokeAndFillPath:
            dc.strokeAndFillPath();
            return;
        case EmfRecord::StrokePath:
            dc.strokePath();
            return;
        case EmfRecord::WidenPath:
            dc.widenPath();
            return;
        case EmfRecord::SelectClipPath:
            dc.selectClipPath(r.i32(8));
            return;
        case EmfRecord::AbortPath:
            dc.abortPath();
            return;
        case EmfRecord::GdiComment:  // EMF+ ones included: the EMF records that follow draw
            return;
        case EmfRecord::FillRgn: {
            // Region data size at 24, brush handle at 28, region data at 32. Without a brush of
            // that handle, nothing is drawn, though the region is still read.
            const auto it = objects_.find(r.u32(28));
            const std::uint32_t n = r.u32(24);
            const QRegion rgn = toCanvas(dc, regionData(r, 32, n));
            if (it != objects_.end() && it->second.type == GdiObject::Type::Brush)
                dc.fillRegion(rgn, it->second.brush);
            return;
        }
        case EmfRecord::FrameRgn: {
            const auto it = objects_.find(r.u32(28));
            // Region data starts at 40, after the frame width and height at 32 and 36.
            const QRegion rgn = toCanvas(dc, regionData(r, 40, r.u32(24)));
            if (it != objects_.end() && it->second.type == GdiObject::Type::Brush)
                dc.frameRegion(rgn, it->second.brush, QSizeF(r.i32(32), r.i32(36)));
            return;
        }
        case EmfRecord::InvertRgn:
            dc.invertRegion(toCanvas(dc, regionData(r, 28, r.u32(24))));
            return;
        case EmfRecord::PaintRgn:
            dc.fillRegion(toCanvas(dc, regionData(r, 28, r.u32(24))), s.brush);
            return;
        case EmfRecord::ExtSelectClipRgn: {
            const std::uint32_t n = r.u32(8);
            const int mode = r.i32(12);
            // Mode 5 with no region data resets the clip; every other case combines the region in
            // that mode.
            if (mode == 5 && n == 0)
                dc.resetClip();
            else
                dc.combineClip(toCanvas(dc, regionData(r, 16, n)), mode);
            return;
        }
        case EmfRecord::BitBlt:
        case EmfRecord::StretchBlt:
        case EmfRecord::AlphaBlend:
        case EmfRecord::TransparentBlt:
            blit(type, r);
            return;
        case EmfRecord::SetDIBitsToDevice:
        case EmfRecord::StretchDIBits:
            stretchDib(type, r);
            return;
        case EmfRecord::ExtCreateFontIndirectW: {  // LOGFONTW at 12
            GdiObject o;
            o.type = GdiObject::Type::Font;
            FontSpec& f = o.font;
            f.height = r.i32(12);
            f.width = r.i32(16);
            f.escapement = r.i32(20);
            f.weight = r.i32(28);
            f.italic = r.u8(32), f.underline = r.u8(33), f.strikeOut = r.u8(34);
            f.charset = r.u8(35);
            const QByteArrayView face = r.view(40, 64);
            QString name;
            for (int i = 0; i < 32; ++i) {
                const char16_t ch = qFromLittleEndian<char16_t>(face.data() + 2 * i);
                if (ch == 0) break;
                name += QChar(ch);
            }
            f.face = name;
            store(r.u32(8), o);
            return;
        }
        case EmfRecord::ExtTextOutA:
        case EmfRecord::ExtTextOutW:
            text(r, type == EmfRecord::ExtTextOutW);
            return;
        default:
            countSkipped(report_, type);
            return;
    }
}

void EmfPlayer::text(const Record& r, bool wide) {
    // EMRTEXT at 36: reference, character count, string offset, options, rectangle, dx offset.
    const QPointF ref = r.point(36);
    const std::uint32_t n = r.u32(44);
    const std::uint32_t offString = r.u32(48), options = r.u32(52);
    const QRectF box = r.rect(56);
    const std::uint32_t offDx = r.u32(72);
    QString str;
    if (wide) {
        // Wide text has n UTF-16 units at an offset from the start of the record.
        const QByteArrayView v = r.view(offString, qsizetype(n) * 2);
        str.resize(qsizetype(n));
        for (std::uint32_t i = 0; i < n; ++i)
            str[i] = QChar(qFromLittleEndian<char16_t>(v.data() + 2 * i));
    } else {
        const QByteArrayView v = r.view(offString, n);
        // ANSI text is decoded as CP932.
        str = platform::fromCp932(v.data(), v.size());
    }
    std::vector<double> dx;
    // Advances are used only when the offset is non-zero and all n entries are present; otherwise
    // dx stays empty.
    if (offDx != 0 && r.has(offDx, qsizetype(n) * 4)) {
        // One advance per character of the record (ANSI: per byte, gathered below).
        std::vector<double> raw;
        for (std::uint32_t i = 0; i < n; ++i) raw.push_back(r.i32(offDx + 4 * qsizetype(i)));
        if (wide) {
            dx = std::move(raw);
        } else {
            const QByteArray bytes = r.view(offString, n).toByteArray();
            size_t b = 0;
            // ANSI advances are per byte. Each decoded character takes as many as its CP932
            // encoding has bytes, so a two-byte character sums two entries. Reading stops at the
            // end of raw.
            for (QChar ch : str) {
                const int len = platform::toCp932(QString(ch)).size();
                double a = 0;
                for (int k = 0; k < len && b < raw.size(); ++k) a += raw[b++];
                dx.push_back(a);
            }
        }
    }
    // Option bit 2 fills the box, bit 4 clips to it; both use the same box.
    const std::optional<QRectF> opaque = options & 2 ? std::optional(box) : std::nullopt;
    const std::optional<QRectF> clip = options & 4 ? std::optional(box) : std::nullopt;
    dc_->text(ref, str, dx, opaque, clip);
}

void EmfPlayer::blit(EmfRecord type, const Record& r) {
    // Destination x, y, width and height at 24 to 36.
    const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
    if (type == EmfRecord::AlphaBlend || type == EmfRecord::TransparentBlt) {
        // ALPHABLEND, TRANSPARENTBLT: source origin at 44, DIB offsets at 84, source size at 100.
        const std::uint32_t blend = r.u32(40);
        // Bit 24 of the blend word asks for per-pixel alpha, and bits 16 to 23 hold the constant
        // alpha; e.g. 0x01FF0000 is per-pixel with constant 255.
        const bool perPixel = type == EmfRecord::AlphaBlend && ((blend >> 24) & 1);
        const QImage img =
            recordDib(r, r.u32(84), r.u32(88), r.u32(92), r.u32(96), nullptr, perPixel);
        if (img.isNull()) {
            countSkipped(report_, type);
            return;
        }
        const QRectF src(r.i32(44), r.i32(48), r.i32(100), r.i32(104));
        if (type == EmfRecord::AlphaBlend)
            dc_->blendImage(dest, img, src, int((blend >> 16) & 0xFF), perPixel);
        else
            dc_->transparentImage(dest, img, src, colorRef(blend));
        return;
    }
    // BITBLT, STRETCHBLT: a pattern-only operation carries no bitmap.
    const std::uint32_t rop = r.u32(40);
    // A zero header size means no bitmap: img stays null and drawImage gets only the raster
    // operation.
    const std::uint32_t cbBmi = r.u32(88);
    QImage img;
    if (cbBmi != 0) img = recordDib(r, r.u32(84), cbBmi, r.u32(92), r.u32(96));
    // BitBlt copies a source as large as the destination; StretchBlt reads its own source size at
    // 100.
    QRectF src(r.i32(44), r.i32(48), dest.width(), dest.height());
    if (type == EmfRecord::StretchBlt) src.setSize(QSizeF(r.i32(100), r.i32(104)));
    if (cbBmi != 0 && img.isNull()) {
        countSkipped(report_, type);
        return;
    }
    dc_->drawImage(dest, img, src, rop);
}

void EmfPlayer::stretchDib(EmfRecord type, const Record& r) {
    bool bottomUp = false;
    // Header offset and size at 48 and 52, bits offset and size at 56 and 60; decodeDib reports
    // the row order.
    const QImage img = recordDib(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60), &bottomUp);
    const double xSrc = r.i32(32), ySrc = r.i32(36), cx = r.i32(40), cy = r.i32(44);
    if (img.isNull()) {
        countSkipped(report_, type);
        return;
    }
    // Source rows of a bottom-up bitmap count from its bottom.
    const double top = bottomUp ? img.height() - ySrc - cy : ySrc;
    if (type == EmfRecord::StretchDIBits) {
        // Destination width and height at 72 and 76; the raster operation is at 68.
        const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
        dc_->drawImage(dest, img, QRectF(xSrc, top, cx, cy), r.u32(68));
    } else {
        // SETDIBITSTODEVICE: 1:1, the bits possibly a band of scan lines.
        dc_->drawImage(QRectF(r.i32(24), r.i32(28), cx, cy), img, QRectF(xSrc, top, cx, cy),
                       platform::SRCCOPY);
    }
}

}  // namespace

// One player per call; it is discarded once the report is returned.
PlayReport playEmf(QByteArrayView bytes, platform::Canvas& canvas, const QRect& dest) {
    return EmfPlayer(bytes, canvas, dest).run();
}

}  // namespace metafile
