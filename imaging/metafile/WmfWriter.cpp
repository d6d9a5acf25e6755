/*
 * Builds a placeable Windows metafile in memory. Each drawing or state method packs its parameters
 * into a small ByteWriter and hands them to record, which appends one sized record to body_ and
 * tracks the largest record. Methods that create objects also take a table slot from newSlot,
 * which reuses slots that deleteObject freed, so callers select and delete objects by the returned
 * number. finish wraps the body in the placeable header, the standard header and the end record,
 * and leaves the writer unchanged.
 */
#include "imaging/metafile/WmfWriter.h"

#include "imaging/codecs/Bmp.h"
#include "platform/ShiftJis.h"

namespace metafile {

using platform::ByteWriter;

namespace {

// Keeps only the low 16 bits, so -1 becomes 0xFFFF and 70000 becomes 4464.
std::uint16_t w(int v) {
    return std::uint16_t(v);
}
// A point as y, x.
ByteWriter& point(ByteWriter& b, QPoint p) {
    // Record parameters are stored last first, so y precedes x.
    return b.u16le(w(p.y())).u16le(w(p.x()));
}
// A rectangle as bottom, right, top, left.
ByteWriter& reversedRect(ByteWriter& b, QRect r) {
    // top + height and left + width are one past the last pixel, unlike QRect::bottom and
    // QRect::right; QRect(10, 20, 30, 40) writes 60, 40, 20, 10.
    b.u16le(w(r.top() + r.height())).u16le(w(r.left() + r.width()));
    return b.u16le(w(r.top())).u16le(w(r.left()));
}
ByteWriter& colorRef(ByteWriter& b, TColor c) {
    // The 32-bit colour is split into its low word and then its high word, which matches its own
    // little-endian byte order.
    return b.u16le(w(c & 0xFFFF)).u16le(w(c >> 16));
}
// Points as x, y.
ByteWriter& pointList(ByteWriter& b, const std::vector<QPoint>& pts) {
    // Point arrays are not reversed: each point is x then y, in list order.
    for (QPoint q : pts) b.u16le(w(q.x())).u16le(w(q.y()));
    return b;
}

}  // namespace

WmfWriter::WmfWriter(QRect box, int unitsPerInch) : box_(box), inch_(unitsPerInch) {}

void WmfWriter::record(WmfRecord function, QByteArrayView params) {
    const qsizetype start = body_.position();
    // The size field is reserved first and filled in once the length is known. The size counts
    // 16-bit words and includes the size field and the function word, so SetMapMode's 4 + 2 + 2
    // bytes give 4.
    const qsizetype length = body_.placeholder32();
    // Padding keeps every record, and so the whole body, an even number of bytes; finish relies on
    // this when it halves body_.size().
    body_.u16le(std::uint16_t(function)).append(params).padTo(2);
    const auto size = std::uint32_t((body_.position() - start) / 2);
    body_.setU32leAt(length, size);
    // maxRecord_ starts at 3, the size of the end record that finish appends.
    maxRecord_ = std::max(maxRecord_, size);
}

void WmfWriter::setMapMode(int mode) {
    record(WmfRecord::SetMapMode, ByteWriter().u16le(w(mode)).bytes());
}
void WmfWriter::setWindowOrg(QPoint p) {
    ByteWriter b;
    record(WmfRecord::SetWindowOrg, point(b, p).bytes());
}
void WmfWriter::setWindowExt(QSize s) {
    record(WmfRecord::SetWindowExt, ByteWriter().u16le(w(s.height())).u16le(w(s.width())).bytes());
}
void WmfWriter::setTextColor(TColor c) {
    ByteWriter b;
    record(WmfRecord::SetTextColor, colorRef(b, c).bytes());
}
void WmfWriter::setBkColor(TColor c) {
    ByteWriter b;
    record(WmfRecord::SetBkColor, colorRef(b, c).bytes());
}
void WmfWriter::setBkMode(int mode) {
    record(WmfRecord::SetBkMode, ByteWriter().u16le(w(mode)).bytes());
}
void WmfWriter::setTextAlign(int align) {
    record(WmfRecord::SetTextAlign, ByteWriter().u16le(w(align)).bytes());
}
void WmfWriter::saveDC() {
    record(WmfRecord::SaveDC);
}
void WmfWriter::restoreDC(int relative) {
    record(WmfRecord::RestoreDC, ByteWriter().u16le(w(relative)).bytes());
}
void WmfWriter::intersectClipRect(QRect r) {
    ByteWriter b;
    record(WmfRecord::IntersectClipRect, reversedRect(b, r).bytes());
}

int WmfWriter::newSlot() {
    // std::set is ordered, so the lowest freed slot is reused first. After slots 0, 1 and 2 are
    // created and 1 is deleted, the next object gets 1.
    if (!freed_.empty()) {
        const int s = *freed_.begin();
        freed_.erase(freed_.begin());
        return s;
    }
    // objects_ never shrinks, so it stays the size of the whole object table, which finish writes
    // into the header.
    return objects_++;
}

int WmfWriter::createPen(int style, int width, TColor color) {
    ByteWriter b;
    // The width goes in as a point's x with a zero y, ahead of the colour.
    b.u16le(w(style)).u16le(w(width)).u16le(0);
    record(WmfRecord::CreatePenIndirect, colorRef(b, color).bytes());
    return newSlot();
}
int WmfWriter::createBrush(int style, TColor color, int hatch) {
    ByteWriter b;
    b.u16le(w(style));
    record(WmfRecord::CreateBrushIndirect, colorRef(b, color).u16le(w(hatch)).bytes());
    return newSlot();
}
int WmfWriter::createFont(int height, const QString& face, int weight, int escapement) {
    ByteWriter b;
    // Height, a zero width, the escapement written twice (as escapement and as orientation), then
    // the weight.
    b.u16le(w(height)).u16le(0).u16le(w(escapement)).u16le(w(escapement)).u16le(w(weight));
    b.zeros(3).u8(128).zeros(4);  // italic, underline, strike-out, character set; the rest
    // The face name is cut to 31 bytes and NUL-terminated, so it takes at most 32 bytes.
    b.append(platform::toCp932(face).left(31)).u8(0);
    record(WmfRecord::CreateFontIndirect, b.bytes());
    return newSlot();
}
int WmfWriter::createPalette() {
    // A palette with one entry whose four bytes are all zero.
    record(WmfRecord::CreatePalette, ByteWriter().u16le(0x300).u16le(1).u16le(0).u16le(0).bytes());
    return newSlot();
}
void WmfWriter::selectObject(int slot) {
    record(WmfRecord::SelectObject, ByteWriter().u16le(w(slot)).bytes());
}
void WmfWriter::deleteObject(int slot) {
    record(WmfRecord::DeleteObject, ByteWriter().u16le(w(slot)).bytes());
    // The freed slot is reused by the next create call.
    freed_.insert(slot);
}

void WmfWriter::moveTo(QPoint p) {
    ByteWriter b;
    record(WmfRecord::MoveTo, point(b, p).bytes());
}
void WmfWriter::lineTo(QPoint p) {
    ByteWriter b;
    record(WmfRecord::LineTo, point(b, p).bytes());
}
void WmfWriter::rectangle(QRect r) {
    ByteWriter b;
    record(WmfRecord::Rectangle, reversedRect(b, r).bytes());
}
void WmfWriter::ellipse(QRect r) {
    ByteWriter b;
    record(WmfRecord::Ellipse, reversedRect(b, r).bytes());
}
void WmfWriter::roundRect(QRect r, QSize corner) {
    ByteWriter b;
    b.u16le(w(corner.height())).u16le(w(corner.width()));
    record(WmfRecord::RoundRect, reversedRect(b, r).bytes());
}
void WmfWriter::arc(WmfRecord function, QRect box, QPoint start, QPoint end) {
    ByteWriter b;
    // End point, then start point, then the box: the parameters are reversed, as in the other
    // records.
    point(b, end);
    point(b, start);
    record(function, reversedRect(b, box).bytes());
}
void WmfWriter::polygon(const std::vector<QPoint>& pts) {
    ByteWriter b;
    b.u16le(w(int(pts.size())));
    record(WmfRecord::Polygon, pointList(b, pts).bytes());
}
void WmfWriter::polyline(const std::vector<QPoint>& pts) {
    ByteWriter b;
    b.u16le(w(int(pts.size())));
    record(WmfRecord::Polyline, pointList(b, pts).bytes());
}
void WmfWriter::polyPolygon(const std::vector<std::vector<QPoint>>& polys) {
    ByteWriter b;
    b.u16le(w(int(polys.size())));
    // All the polygon counts come first, then every polygon's points back to back.
    for (const auto& poly : polys) b.u16le(w(int(poly.size())));
    for (const auto& poly : polys) pointList(b, poly);
    record(WmfRecord::PolyPolygon, b.bytes());
}
void WmfWriter::textOut(QPoint pt, const QString& text, const std::vector<int>& dx) {
    const QByteArray bytes = platform::toCp932(text);
    ByteWriter b;
    // y, x, the byte count and zero options come first, then the bytes padded to an even length.
    // The advances follow, one word per entry in dx.
    point(b, pt).u16le(w(int(bytes.size()))).u16le(0).append(bytes).padTo(2);
    for (int a : dx) b.u16le(w(a));
    record(WmfRecord::ExtTextOut, b.bytes());
}
void WmfWriter::stretchDib(QRect dest, const QImage& image) {
    // A BMP file without its 14-byte file header is a DIB; the BGR888 conversion makes it 24 bits
    // per pixel.
    const QByteArray dib = codecs::WriteBmp(image.convertToFormat(QImage::Format_BGR888)).mid(14);
    ByteWriter b;
    b.u32le(0x00CC0020).u16le(0);  // SRCCOPY, colours from the DIB's table
    // Source height and width with a zero source origin, so the whole image is stretched.
    b.u16le(w(image.height())).u16le(w(image.width())).u16le(0).u16le(0);
    b.u16le(w(dest.height())).u16le(w(dest.width())).u16le(w(dest.y())).u16le(w(dest.x()));
    record(WmfRecord::StretchDib, b.append(dib).bytes());
}
void WmfWriter::escape(std::uint16_t function, const QByteArray& data) {
    ByteWriter b;
    b.u16le(function).u16le(w(int(data.size()))).append(data);
    record(WmfRecord::Escape, b.bytes());
}

QByteArray WmfWriter::finish() const {
    ByteWriter out(placeableHeader(box_.left(), box_.top(), box_.left() + box_.width(),
                                   box_.top() + box_.height(), inch_));
    constexpr std::uint16_t kHeaderWords = 9, kEofWords = 3;
    // Sizes are in 16-bit words: the 9-word standard header, the body and the 3-word end record.
    // The placeable header is not counted.
    const std::uint32_t totalWords = std::uint32_t(kHeaderWords + body_.size() / 2 + kEofWords);
    out.u16le(1).u16le(kHeaderWords).u16le(0x300);  // in memory, header size, version
    // The object-table size, the largest record and a zero parameter count.
    out.u32le(totalWords).u16le(w(objects_)).u32le(maxRecord_).u16le(0);
    out.append(body_.bytes());
    out.u32le(kEofWords).u16le(std::uint16_t(WmfRecord::Eof));
    return out.take();
}

}  // namespace metafile
