/*
 * Helpers the shape classes share: point lists and strokes become painter paths, widened paths are
 * measured in whole units, and pens, corners and centres are built from plain values. Clamps keep
 * a damaged document's points and widths within what 32-bit arcs and the canvas can take. Hit
 * testing draws onto a one-pixel canvas and reads back its colour, and alpha masks are drawn onto
 * a scratch image and merged into the mask. None of these functions keep state between calls.
 */
#include "objects/ShapeSupport.h"

#include "drawing/ObjectSite.h"
#include "drawing/Transformer.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cstdint>

namespace shapes {

using platform::PenJoin;

QPainterPath polylinePath(const std::vector<QPoint>& pts) {
    QPainterPath path;
    if (pts.empty()) return path;
    path.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    // A lone point gets a zero-length line, so a pen still has a segment whose ends it can draw.
    if (pts.size() == 1) path.lineTo(pts.front());
    return path;
}

QPainterPath strokePath(const TStroke& s) {
    QPainterPath path;
    const int n = s.Count();
    for (int i = 0; i < n; ++i) {
        const std::uint8_t t = s.Type(i);
        if (t == ptMoveTo) {
            path.moveTo(s.Point(i));
        } else if ((t & ~1) == ptBezierTo && i + 2 < n) {
            path.cubicTo(s.Point(i), s.Point(i + 1), s.Point(i + 2));
            i += 2;
            if (s.Type(i) & 1) path.closeSubpath();
        } else {
            path.lineTo(s.Point(i));
            if (t & 1) path.closeSubpath();
        }
    }
    return path;
}

TRect widenedBox(const QPainterPath& path, int width, Qt::PenCapStyle cap) {
    QPainterPathStroker stroker;
    // A width of zero or less is measured as 1.
    stroker.setWidth(std::max(width, 1));
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
    stroker.setMiterLimit(platform::kMiterLimit);
    const QRectF b = stroker.createStroke(path).boundingRect();
    // Converting an out-of-range double to int is undefined behaviour, so the value is clamped
    // first.
    const auto clampInt = [](double v) { return int(std::clamp(v, -2147483648.0, 2147483647.0)); };
    // The stroker's arithmetic leaves tiny errors on exact edges.
    constexpr double e = 1e-3;
    // For example, a left edge of 9.9996 gives floor(10.0006) = 10 rather than 9, and a right edge
    // of 20.0004 gives ceil(19.9994) = 20.
    return {clampInt(std::floor(b.left() + e)), clampInt(std::floor(b.top() + e)),
            clampInt(std::ceil(b.right() - e)), clampInt(std::ceil(b.bottom() - e))};
}

TRect unite(const TRect& a, const TRect& b) {
    // A rectangle with Left >= Right or Top >= Bottom is empty. When both are empty, b comes back
    // unchanged.
    if (a.Left >= a.Right || a.Top >= a.Bottom) return b;
    if (b.Left >= b.Right || b.Top >= b.Bottom) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

int sitePixels(const TDrawObject& o, int n, int fallback) {
    const TObjectSite* site = o.Site();
    if (!site) return fallback;
    // Maps device x = n and x = 0 to logical units and takes the distance, so the result holds
    // under any scale or mirroring. It is never below 1.
    const int d = std::abs(site->DevToLog({n, 0}).x() - site->DevToLog({0, 0}).x());
    return std::max(d, 1);
}

Pen geometricPen(int width, PenCap cap, TColor colour) {
    Pen pen;
    pen.width = width;
    pen.color = colour;
    pen.cap = cap;
    pen.join = PenJoin::Miter;
    return pen;
}

std::array<QPoint, 4> turnedCorners(const TRect& r, int degrees, QPoint centre) {
    std::array<QPoint, 4> pts{QPoint(r.Left, r.Top), QPoint(r.Right, r.Top),
                              QPoint(r.Right, r.Bottom), QPoint(r.Left, r.Bottom)};
    // Any multiple of 360, negative ones too, returns the exact corners without rounding through
    // the rotator.
    if (degrees % 360 == 0) return pts;
    TRotator rot;
    rot.SetCenter(centre);
    rot.SetAngle(degrees);
    for (QPoint& p : pts) rot.TransformPoint(p);
    return pts;
}

QPoint rectCentre(const TRect& r) {
    // The sums are taken in 64 bits: Left = Right = 2,000,000,000 would overflow int. The division
    // truncates toward zero, so Left -3 and Right 0 give -1.
    return {int((std::int64_t(r.Left) + r.Right) / 2), int((std::int64_t(r.Top) + r.Bottom) / 2)};
}

QPoint nearPoint(QPoint p) {
    // 1 << 21 is 2,097,152 units on each axis.
    constexpr int far = 1 << 21;
    return {std::clamp(p.x(), -far, far), std::clamp(p.y(), -far, far)};
}

int safeWidth(int w) {
    // 1 << 20 is 1,048,576, and negative widths become 0.
    return std::clamp(w, 0, 1 << 20);
}

void drawPolyline(TCanvas& canvas, const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    canvas.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) canvas.lineTo(pts[i]);
    if (pts.size() == 1) canvas.lineTo(pts.front());
}

}  // namespace shapes

bool HitByDrawing(QPoint logical, int penWidth, const std::function<void(TCanvas&)>& draw) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(0xFFFFFFFF);
    TCanvas canvas(pixel);
    // The point is clamped first, so a far-off point is tested at its clamped position. Putting
    // the window origin there places the logical point on the only pixel.
    canvas.setWindowOrigin(shapes::nearPoint(logical));
    canvas.tools().pen = platform::Pen{platform::PenStyle::InsideFrame, penWidth, clBlack};
    canvas.tools().brush = platform::Brush{platform::BrushStyle::Solid, clBlack, {}};
    draw(canvas);
    // Only the RGB bits are compared; the alpha byte is ignored.
    return (pixel.pixel(0, 0) & 0xFFFFFF) == 0;
}

void PaintIntoAlphaMask(TAlphaMask& mask, const std::function<void(TCanvas&)>& draw) {
    // A mask without an image is left as it is.
    if (mask.Image.isNull()) return;
    QImage scratch(mask.Image.size(), QImage::Format_RGB32);
    scratch.fill(0xFF000000);
    {
        TCanvas canvas(scratch);
        canvas.setMapping(mask.Mapping);
        draw(canvas);
    }
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        uchar* to = mask.Image.scanLine(y);
        // Each mask byte takes the larger of itself and the green channel of the scratch pixel.
        // Drawing can therefore only raise the opacity, never lower it.
        for (int x = 0; x < scratch.width(); ++x) to[x] = std::max(to[x], uchar(qGreen(from[x])));
    }
}
