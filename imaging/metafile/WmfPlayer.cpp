// Windows metafile records after the placeable header (22 bytes) and the metafile header
// (18 bytes): a 32-bit size in 16-bit words, a 16-bit function, then the parameters, most
// of them in reverse order (y before x, bottom before top).
#include "imaging/Messages.h"
#include "imaging/metafile/Dib.h"
#include "imaging/metafile/GdiContext.h"
#include "imaging/metafile/Players.h"
#include "imaging/metafile/Records.h"
#include "platform/ByteCursor.h"
#include "platform/ShiftJis.h"

#include <QtEndian>
#include <set>
#include <unordered_map>

namespace metafile {

namespace {

// The parameters of one record, as 16-bit words from the record's start (word 3 is the
// first parameter).
class Params {
public:
    // Wraps one record's bytes, header words included. The cursor carries the invalid-metafile
    // message, and run catches Exception around each record, so a read the cursor rejects costs
    // only that record.
    explicit Params(QByteArrayView bytes) : c_(bytes, msg::invalidMetafile()) {}
    // Counts the three header words too, so a record has words() - 3 parameter words.
    qsizetype words() const { return c_.size() / 2; }
    // Parameter word 0 sits at byte 6, after the 32-bit size and the 16-bit function.
    std::int16_t i(qsizetype word) const { return c_.i16leAt(6 + 2 * word); }
    std::uint16_t u(qsizetype word) const { return c_.u16leAt(6 + 2 * word); }
    std::uint32_t u32(qsizetype word) const { return c_.u32leAt(6 + 2 * word); }
    QByteArrayView bytes(qsizetype word, qsizetype n) const { return c_.viewAt(6 + 2 * word, n); }
    // Everything from parameter `word` to the record's end; used for trailing DIBs and font face
    // names.
    QByteArrayView rest(qsizetype word) const {
        const qsizetype at = 6 + 2 * word;
        return at <= c_.size() ? c_.viewAt(at, c_.size() - at) : c_.viewAt(at, 0);
    }
    std::vector<QPointF> points(qsizetype word, qsizetype count) const {
        (void)bytes(word, count * 4);
        std::vector<QPointF> pts;
        pts.reserve(size_t(count));
        for (qsizetype k = 0; k < count; ++k)
            pts.emplace_back(i(word + 2 * k), i(word + 2 * k + 1));
        return pts;
    }
    // A rectangle stored bottom, right, top, left from `word`.
    QRectF reversedRect(qsizetype word) const {
        // For example, words 100, 80, 10, 20 give the rectangle from (20, 10) to (80, 100).
        return QRectF(QPointF(i(word + 3), i(word + 2)), QPointF(i(word + 1), i(word)));
    }

private:
    platform::ByteCursor c_;
};

// A region object: an object header, the scan count at word 5 and the bounds, then scans of (count,
// top, bottom, left/right pairs, count again).
QRegion readRegion(const Params& p) {
    // Only the scan count is read from the region header. The stored bounds are not used, and
    // scans start at word 11.
    const int scans = p.u(5);
    QRegion out;
    qsizetype w = 11;
    for (int s = 0; s < scans; ++s) {
        const int count = p.u(w);
        const int top = p.i(w + 1), bottom = p.i(w + 2);
        // Pairs are read only while two values remain, so an odd count leaves its last value
        // unused.
        for (int k = 0; k + 1 < count; k += 2) {
            const int left = p.i(w + 3 + k), right = p.i(w + 4 + k);
            // Empty or inverted spans are dropped instead of being added as rectangles.
            if (right > left && bottom > top) out += QRect(left, top, right - left, bottom - top);
        }
        // A scan holds its count, top, bottom, the count values and the trailing count, so a scan
        // with count 2 takes 6 words.
        w += 4 + count;
    }
    return out;
}

// Plays one Windows metafile onto a canvas. run reads the headers, builds a GdiContext that maps
// the picture's box onto dest, then feeds each record to record. record changes the context state,
// draws through it, or fills the object table that select and the region records read back.
class WmfPlayer {
public:
    WmfPlayer(QByteArrayView bytes, platform::Canvas& canvas, const QRect& dest)
        : bytes_(bytes), canvas_(canvas), dest_(dest) {}
    PlayReport run();

private:
    void record(WmfRecord f, const Params& p);
    void create(GdiObject o);
    void select(int index);
    void text(const Params& p, bool extended);
    void dib(WmfRecord f, const Params& p);

    QByteArrayView bytes_;
    platform::Canvas& canvas_;
    QRect dest_;
    // Built in run once the mapping reference is known; every record handler goes through it.
    std::unique_ptr<GdiContext> dc_;
    // Objects by slot index, the numbers that later select, delete and region records use.
    std::unordered_map<int, GdiObject> objects_;
    std::set<int> free_;  // object slots not in use; new objects take the lowest
    PlayReport report_;
};

PlayReport WmfPlayer::run() {
    report_.kind = Kind::Wmf;
    const platform::ByteCursor h(bytes_, msg::invalidMetafile());
    // Box from the placeable header: left, top, right, bottom at bytes 6, 8, 10 and 12, after the
    // key and the handle.
    const QRectF box(QPointF(h.i16leAt(6), h.i16leAt(8)), QPointF(h.i16leAt(10), h.i16leAt(12)));
    const int inch = h.u16leAt(14);
    // Header size in words, read from the metafile header that starts at byte 22.
    const int headerWords = h.u16leAt(22 + 2);
    // Number of object slots the file declares, numbered 0 to objects - 1.
    const int objects = h.u16leAt(22 + 12);
    // Ascending values inserted at the end each go in cheaply. An object created after all these
    // slots are taken finds no slot.
    for (int i = 0; i < objects; ++i) free_.insert(free_.end(), i);

    Reference ref;
    QRectF frame = box.normalized();
    if (frame.width() <= 0 || frame.height() <= 0) frame = QRectF(0, 0, 1, 1);
    // Units per inch become units per millimetre: 1440 gives about 56.7.
    if (inch > 0) ref.pixelsPerMmX = ref.pixelsPerMmY = inch / 25.4;
    // The picture's units are its logical units: window and viewport begin at the box,
    // so records that only set the window fit it into the box.
    ref.origin = box.topLeft();
    ref.extent = box.size();
    // A zero-sized box still gets a 1 x 1 extent, so the reference never carries a zero dimension.
    if (ref.extent.width() == 0 || ref.extent.height() == 0) ref.extent = QSizeF(1, 1);
    // Maps box onto dest. With box (0,0)-(1000,500) and dest 200 x 100 at (10,20), the point
    // (500,250) lands at (500 × 0.2 + 10, 250 × 0.2 + 20) = (110, 70).
    ref.base = QTransform::fromTranslate(-box.left(), -box.top()) *
               QTransform::fromScale(dest_.width() / box.width(), dest_.height() / box.height()) *
               QTransform::fromTranslate(dest_.left(), dest_.top());
    // A zero-width or zero-height box would give an infinite scale, so only the translation to
    // dest is kept.
    if (box.width() == 0 || box.height() == 0)
        ref.base = QTransform::fromTranslate(dest_.left(), dest_.top());
    dc_ = std::make_unique<GdiContext>(canvas_, ref);
    // The meta region is narrowed to dest before the clip is reset, so the reset clip starts from
    // that narrowed region.
    dc_->state().meta &= QRegion(dest_);
    dc_->resetClip();

    // The header counts as one record. truncated stays true unless an Eof record is reached.
    report_.records = 1;
    report_.truncated = true;
    // A declared header size below 9 words is raised to 9, so records never start inside the
    // 18-byte header. With 9, the first record is at byte 40.
    const qsizetype first = 22 + qsizetype(std::max(headerWords, 9)) * 2;
    forEachWmfRecord(bytes_, first, [&](WmfRecord f, QByteArrayView bytes) {
        // The Eof record is counted too, since the count comes before the check.
        ++report_.records;
        if (f == WmfRecord::Eof) {
            report_.truncated = false;
            return false;
        }
        try {
            record(f, Params(bytes));
        } catch (const Exception&) {
            countSkipped(report_, f);
        }
        return true;
    });
    // A path the file left open is abandoned, so the canvas is not left in path mode.
    if (canvas_.inPath()) canvas_.abortPath();
    return report_;
}

void WmfPlayer::create(GdiObject o) {
    // Every creating record takes a slot, drawn or not, so later indexes stay right.
    if (free_.empty()) return;
    // Lowest free slot first: with slots 0 and 2 free, the next object takes 0.
    const int slot = *free_.begin();
    free_.erase(free_.begin());
    objects_[slot] = std::move(o);
}

void WmfPlayer::select(int index) {
    const auto it = objects_.find(index);
    // Unknown or deleted indexes select nothing.
    if (it == objects_.end()) return;
    auto& s = dc_->state();
    const GdiObject& o = it->second;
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
        case GdiObject::Type::Region:
            // A region object combines into the clip instead of becoming part of the state.
            dc_->combineClip(dc_->deviceRegion(o.region), 5);
            break;
        default:
            break;
    }
}

void WmfPlayer::record(WmfRecord f, const Params& p) {
    GdiContext& dc = *dc_;
    auto& s = dc.state();
    // Most point parameters are y then x, so `word` holds y and `word + 1` holds x.
    const auto point = [&](qsizetype word) { return QPointF(p.i(word + 1), p.i(word)); };
    switch (f) {
        case WmfRecord::SetBkColor:
            s.bkColor = colorRef(p.u32(0));
            return;
        case WmfRecord::SetBkMode:
            s.bkMode = p.u(0);
            return;
        case WmfRecord::SetMapMode:
            dc.setMapMode(p.u(0));
            return;
        case WmfRecord::SetRop2:
            s.rop2 = p.u(0);
            return;
        case WmfRecord::SetPolyFillMode:
            s.polyFill = p.u(0);
            return;
        case WmfRecord::SetStretchBltMode:
            s.stretchMode = p.u(0);
            return;
        case WmfRecord::SetTextColor:
            s.textColor = colorRef(p.u32(0));
            return;
        case WmfRecord::SetWindowOrg:
            s.windowOrg = point(0);
            dc.changedMapping();
            return;
        case WmfRecord::SetWindowExt:
        case WmfRecord::SetViewportExt: {
            const QSizeF e(p.i(1), p.i(0));
            // A zero component leaves the extent as it was.
            if (e.width() == 0 || e.height() == 0) return;
            (f == WmfRecord::SetWindowExt ? s.windowExt : s.viewportExt) = e;
            dc.changedMapping();
            return;
        }
        case WmfRecord::SetViewportOrg:
            s.viewportOrg = point(0);
            dc.changedMapping();
            return;
        case WmfRecord::OffsetWindowOrg:
        case WmfRecord::OffsetViewportOrg:
            (f == WmfRecord::OffsetWindowOrg ? s.windowOrg : s.viewportOrg) += point(0);
            dc.changedMapping();
            return;
        case WmfRecord::ScaleWindowExt:
        case WmfRecord::ScaleViewportExt: {  // yDenom, yNum, xDenom, xNum
            const double yd = p.i(0), yn = p.i(1), xd = p.i(2), xn = p.i(3);
            // Any zero numerator or denominator leaves the extent unchanged, so there is no
            // division by zero and no collapse to zero size.
            if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
            QSizeF& e = f == WmfRecord::ScaleWindowExt ? s.windowExt : s.viewportExt;
            // For example, extent 1000 x 800 scaled by x 1/2 and y 3/4 becomes 500 x 600.
            e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
            dc.changedMapping();
            return;
        }
        case WmfRecord::LineTo:
            dc.lineTo(point(0));
            return;
        case WmfRecord::MoveTo:
            dc.moveTo(point(0));
            return;
        case WmfRecord::ExcludeClipRect:
        case WmfRecord::IntersectClipRect:
            // The rectangle is converted from logical units to device pixels first. The two
            // records differ only in the combine mode passed.
            dc.combineClip(dc.deviceRect(p.reversedRect(0)),
                           f == WmfRecord::IntersectClipRect ? 1 : 4);
            return;
        case WmfRecord::Arc:
        case WmfRecord::Pie:
        case WmfRecord::Chord:
            // The rectangle comes from words 4 to 7. The points at words 2-3 and 0-1 are passed in
            // that order.
            dc.arc(f == WmfRecord::Arc   ? 0
                   : f == WmfRecord::Pie ? 2
                                         : 3,
                   p.reversedRect(4), point(2), point(0));
            return;
        case WmfRecord::Ellipse:
            dc.ellipse(p.reversedRect(0));
            return;
        case WmfRecord::Rectangle:
            dc.rectangle(p.reversedRect(0));
            return;
        case WmfRecord::RoundRect:
            // Corner size: width from word 1, height from word 0.
            dc.roundRect(p.reversedRect(2), QSizeF(p.i(1), p.i(0)));
            return;
        case WmfRecord::PatBlt:  // rop, height, width, y, x
            // The rop is the 32-bit value in words 0-1. The rectangle follows in reverse: height,
            // width, y, x.
            dc.patBlt(QRectF(p.i(5), p.i(4), p.i(3), p.i(2)), p.u32(0));
            return;
        case WmfRecord::SaveDC:
            dc.save();
            return;
        case WmfRecord::RestoreDC:
            dc.restore(p.i(0));
            return;
        case WmfRecord::SetPixel:
            // Colour in words 0-1, point in words 2-3.
            dc.setPixel(point(2), colorRef(p.u32(0)));
            return;
        case WmfRecord::OffsetClipRgn:
            dc.offsetClip(point(0));
            return;
        case WmfRecord::TextOut:
            text(p, false);
            return;
        case WmfRecord::ExtTextOut:
            text(p, true);
            return;
        case WmfRecord::Polygon:
        case WmfRecord::Polyline: {
            // Count in word 0, points from word 1.
            const std::vector<QPointF> pts = p.points(1, p.u(0));
            if (f == WmfRecord::Polygon)
                dc.polygons({pts});
            else
                dc.polyline(pts);
            return;
        }
        case WmfRecord::PolyPolygon: {
            const int polys = p.u(0);
            (void)p.bytes(1, qsizetype(polys) * 2);
            std::vector<std::vector<QPointF>> parts;
            // Points follow the counts. With 2 polygons of 3 and 4 points, the counts sit in words
            // 1-2, the first polygon in words 3-8 and the second in words 9-16.
            qsizetype at = 1 + polys;
            for (int k = 0; k < polys; ++k) {
                const int n = p.u(1 + k);
                parts.push_back(p.points(at, n));
                at += 2 * qsizetype(n);
            }
            dc.polygons(parts);
            return;
        }
        case WmfRecord::FillRegion:
        case WmfRecord::FrameRegion: {  // FILLREGION: region, brush; FRAMEREGION: region, brush,
                                        // height, width
            const auto rgn = objects_.find(p.u(0));
            const auto brush = objects_.find(p.u(1));
            // A missing object or a second index that is not a brush draws nothing and is not
            // counted as skipped.
            if (rgn == objects_.end() || brush == objects_.end() ||
                brush->second.type != GdiObject::Type::Brush)
                return;
            const QRegion d = dc.deviceRegion(rgn->second.region);
            if (f == WmfRecord::FillRegion)
                dc.fillRegion(d, brush->second.brush);
            else
                dc.frameRegion(d, brush->second.brush, QSizeF(p.i(3), p.i(2)));
            return;
        }
        case WmfRecord::InvertRegion:
        case WmfRecord::PaintRegion: {
            const auto rgn = objects_.find(p.u(0));
            if (rgn == objects_.end()) return;
            const QRegion d = dc.deviceRegion(rgn->second.region);
            if (f == WmfRecord::InvertRegion)
                dc.invertRegion(d);
            else
                dc.fillRegion(d, s.brush);
            return;
        }
        case WmfRecord::SelectClipRegion: {
            const auto rgn = objects_.find(p.u(0));
            // Index 0 with no object there resets the clip, and an index naming a region combines
            // it in. Anything else is ignored.
            if (p.u(0) == 0 && rgn == objects_.end())
                dc.resetClip();
            else if (rgn != objects_.end() && rgn->second.type == GdiObject::Type::Region)
                dc.combineClip(dc.deviceRegion(rgn->second.region), 5);
            return;
        }
        case WmfRecord::SelectObject:
            select(p.u(0));
            return;
        case WmfRecord::SetTextAlign:
            s.textAlign = p.u(0);
            return;
        case WmfRecord::SetMapperFlags:
        case WmfRecord::SelectPalette:
        case WmfRecord::RealizePalette:
        case WmfRecord::SetPalEntries:
        case WmfRecord::ResizePalette:
        case WmfRecord::AnimatePalette:
        case WmfRecord::SetLayout:
            // These change nothing the player draws, so they return without being counted as
            // skipped.
            return;
        case WmfRecord::DeleteObject: {
            const int index = p.u(0);
            // A slot returns to the free set only if it held an object, so an index outside the
            // declared slots never becomes one.
            if (objects_.erase(index)) free_.insert(index);
            return;
        }
        case WmfRecord::CreatePenIndirect: {  // style, width (x, y), colour
            GdiObject o;
            o.type = GdiObject::Type::Pen;
            // Only the low four bits of the style word are kept.
            o.pen.style = p.u(0) & 0xF;
            // Width from word 1; the following word is not read.
            o.pen.width = p.i(1);
            // Widths of 0 or 1, and negative ones, are marked cosmetic.
            o.pen.cosmetic = o.pen.width <= 1;
            o.pen.color = colorRef(p.u32(3));
            create(o);
            return;
        }
        case WmfRecord::CreateBrushIndirect: {  // style, colour, hatch
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            const int style = p.u(0);
            // Styles 1 and 2 pass through; any other value becomes 0.
            o.brush.style = style == 1 ? 1 : style == 2 ? 2 : 0;
            o.brush.color = colorRef(p.u32(1));
            o.brush.hatch = p.u(3);
            create(o);
            return;
        }
        case WmfRecord::CreateFontIndirect: {
            GdiObject o;
            o.type = GdiObject::Type::Font;
            FontSpec& ft = o.font;
            ft.height = p.i(0);
            ft.width = p.i(1);
            ft.escapement = p.i(2);
            ft.weight = p.i(4);
            // Eight flag bytes from word 5. Italic, underline, strike-out and charset come first,
            // and the other four are not read. Word 3 is skipped.
            const QByteArrayView flags = p.bytes(5, 8);
            ft.italic = flags[0], ft.underline = flags[1], ft.strikeOut = flags[2];
            ft.charset = std::uint8_t(flags[3]);
            // Face name from word 9, at most 32 bytes and cut at the first NUL, then decoded from
            // CP932.
            QByteArrayView face = p.rest(9).first(std::min<qsizetype>(32, p.rest(9).size()));
            const qsizetype end = face.indexOf('\0');
            if (end >= 0) face = face.first(end);
            ft.face = platform::fromCp932(face.data(), face.size());
            create(o);
            return;
        }
        case WmfRecord::DibCreatePatternBrush: {  // style, usage, packed DIB
            GdiObject o;
            o.type = GdiObject::Type::Brush;
            o.brush.style = 3;
            // The packed DIB follows the style and usage words. A DIB that fails to decode leaves
            // a brush of style 0.
            o.brush.pattern = decodePackedDib(p.rest(2)).convertToFormat(QImage::Format_RGB32);
            if (o.brush.pattern.isNull()) o.brush.style = 0;
            create(o);
            return;
        }
        case WmfRecord::CreateRegion: {
            GdiObject o;
            o.type = GdiObject::Type::Region;
            o.region = readRegion(p);
            create(o);
            return;
        }
        case WmfRecord::CreatePalette:
        case WmfRecord::CreatePatternBrush:  // a device-dependent bitmap
        {
            // A pattern brush gets a mid-grey colour and is also reported as skipped. A palette
            // only takes its slot and is not reported.
            GdiObject o;
            o.type = f == WmfRecord::CreatePatternBrush ? GdiObject::Type::Brush
                                                        : GdiObject::Type::Other;
            o.brush.color = 0x808080;
            create(o);
            if (f == WmfRecord::CreatePatternBrush) countSkipped(report_, f);
            return;
        }
        case WmfRecord::DibBitBlt:
        case WmfRecord::DibStretchBlt:
        case WmfRecord::StretchDib:
        case WmfRecord::SetDibToDev:
            dib(f, p);
            return;
        default:
            countSkipped(report_, f);
            return;
    }
}

void WmfPlayer::text(const Params& p, bool extended) {
    QPointF ref;
    QByteArrayView str;
    std::optional<QRectF> box;
    unsigned options = 0;
    qsizetype dxWord = -1;
    int count = 0;
    if (!extended) {  // TEXTOUT: count, string (even length), y, x
        count = p.u(0);
        // The string is padded to whole words. With count 5 it fills words 1-3, y is word 4 and x
        // is word 5.
        const qsizetype words = (count + 1) / 2;
        str = p.bytes(1, count);
        ref = QPointF(p.i(2 + words), p.i(1 + words));
    } else {  // EXTTEXTOUT: y, x, count, options, [rectangle], string, [dx]
        ref = QPointF(p.i(1), p.i(0));
        count = p.u(2);
        options = p.u(3);
        qsizetype at = 4;
        // Either of bits 2 and 4 brings a rectangle in words 4 to 7. It is read left, top, right,
        // bottom, without the reversal used elsewhere.
        if (options & 6) {
            box = QRectF(QPointF(p.i(4), p.i(5)), QPointF(p.i(6), p.i(7)));
            at = 8;
        }
        str = p.bytes(at, count);
        // Advances start after the string, padded to whole words.
        dxWord = at + (count + 1) / 2;
        // Advances are dropped when the record lacks room for count of them. With count 3 and no
        // rectangle they sit in words 6 to 8, which needs 9 parameter words.
        if (p.words() - 3 < dxWord + count) dxWord = -1;
    }
    const QString text = platform::fromCp932(str.data(), str.size());
    std::vector<double> dx;
    if (dxWord >= 0) {
        // One advance per byte: a double-byte character takes the sum of its two.
        qsizetype b = 0;
        for (QChar ch : text) {
            // Re-encoding each character tells how many bytes it took. A single-byte character
            // followed by a double-byte one gets advances d0 and d1 + d2, and reading stops at
            // count bytes.
            const qsizetype len = platform::toCp932(QString(ch)).size();
            double a = 0;
            for (qsizetype k = 0; k < len && b < count; ++k) a += p.i(dxWord + b++);
            dx.push_back(a);
        }
    }
    // The box goes as the fourth argument when bit 2 is set and as the fifth when bit 4 is set.
    dc_->text(ref, text, dx, options & 2 ? box : std::nullopt, options & 4 ? box : std::nullopt);
}

void WmfPlayer::dib(WmfRecord f, const Params& p) {
    bool bottomUp = false;
    QImage img;
    QRectF dest, src;
    std::uint32_t rop = platform::SRCCOPY;
    // Bottom-up images count rows from the bottom: in a 100-row image, a source band at y 10 of
    // height 20 starts at row 70.
    const auto srcTop = [&](double y, double h) { return bottomUp ? img.height() - y - h : y; };
    if (f ==
        WmfRecord::DibBitBlt) {  // DIBBITBLT: rop, ySrc, xSrc, height, width, yDest, xDest, DIB
        rop = p.u32(0);
        // A 12-word record has no DIB and one more word before the destination, which shifts those
        // four fields up by one.
        const bool noBitmap = p.words() == 12;
        const qsizetype k = noBitmap ? 1 : 0;
        dest = QRectF(p.i(7 + k), p.i(6 + k), p.i(5 + k), p.i(4 + k));
        if (!noBitmap) {
            img = decodePackedDib(p.rest(8), &bottomUp);
            // The source takes the destination's size, because this record copies without
            // stretching.
            src = QRectF(p.i(3), srcTop(p.i(2), dest.height()), dest.width(), dest.height());
        }
    } else if (f == WmfRecord::DibStretchBlt) {  // DIBSTRETCHBLT: rop, srcH, srcW, ySrc, xSrc, h,
                                                 // w, y, x, DIB
        rop = p.u32(0);
        // In the same way, a 14-word record has no DIB and its destination fields shift by one.
        const bool noBitmap = p.words() == 14;
        const qsizetype k = noBitmap ? 1 : 0;
        dest = QRectF(p.i(9 + k), p.i(8 + k), p.i(7 + k), p.i(6 + k));
        if (!noBitmap) {
            img = decodePackedDib(p.rest(10), &bottomUp);
            src = QRectF(p.i(5), srcTop(p.i(4), p.i(2)), p.i(3), p.i(2));
        }
    } else if (f == WmfRecord::StretchDib) {  // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, h,
                                              // w, y, x, DIB
        rop = p.u32(0);
        img = decodePackedDib(p.rest(11), &bottomUp);
        dest = QRectF(p.i(10), p.i(9), p.i(8), p.i(7));
        src = QRectF(p.i(6), srcTop(p.i(5), p.i(3)), p.i(4), p.i(3));
    } else {  // SETDIBTODEV: usage, scans, start, ySrc, xSrc, h, w, yDest, xDest, DIB
        img = decodePackedDib(p.rest(9), &bottomUp);
        dest = QRectF(p.i(8), p.i(7), p.i(6), p.i(5));
        // This record also copies without stretching, so the source uses the destination's width
        // and height.
        src = QRectF(p.i(4), srcTop(p.i(3), p.i(5)), p.i(6), p.i(5));
    }
    // A missing image is skipped only when the raster operation reads the source. Otherwise the
    // operation still runs without one.
    if (img.isNull() && platform::rop3UsesSource(rop)) {
        countSkipped(report_, f);
        return;
    }
    dc_->drawImage(dest, img, src, rop);
}

}  // namespace

PlayReport playWmf(QByteArrayView bytes, platform::Canvas& canvas, const QRect& dest) {
    // Each call builds a fresh player, so objects and drawing state never carry over between
    // files.
    return WmfPlayer(bytes, canvas, dest).run();
}

}  // namespace metafile
