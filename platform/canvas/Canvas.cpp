/*
 * Implements Canvas painting. Logical coordinates go through state_.map to device pixels, and
 * every pixel write is limited by clipRects_, rebuilt whenever the clip, the image or the restored
 * state changes. Filled shapes become sub-pixel contours that scanPolygons turns into rows for
 * fillSpan, which applies the brush style and the Rop2 pixel by pixel; outlines go through
 * strokeDevice, where one-pixel pens walk pixels with a dash counter and wider pens are outlined
 * by QPainterPathStroker and filled. While recording_ is set, the primitives append device points
 * with path types to path_ instead of painting.
 */
#include "platform/canvas/Canvas.h"

#include "platform/Exception.h"
#include "platform/canvas/FarLines.h"
#include "platform/canvas/Shapes.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// x and y are offsets 0..7 within the 8x8 hatch cell, measured from the brush origin; e.g.
// BDiagonal sets (7,0), (6,1) ... (0,7). Styles not listed paint every pixel.
bool hatchBit(BrushStyle style, int x, int y) {
    switch (style) {
        case BrushStyle::Horizontal:
            return y == 0;
        case BrushStyle::Vertical:
            return x == 0;
        case BrushStyle::FDiagonal:
            return x == y;
        case BrushStyle::BDiagonal:
            return x + y == 7;
        case BrushStyle::Cross:
            return x == 0 || y == 0;
        case BrushStyle::DiagCross:
            return x == y || x + y == 7;
        default:
            return true;
    }
}

// Dash patterns of one-pixel pens, in pixels (on, off, on, off, ...).
const std::vector<int>& dashPattern(PenStyle s) {
    // A pen style not listed gets the empty pattern, whose total length of 0 makes strokeDevice
    // draw it solid.
    static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3};
    switch (s) {
        case PenStyle::Dash:
            return dash;
        case PenStyle::Dot:
            return dot;
        case PenStyle::DashDot:
            return dashDot;
        case PenStyle::DashDotDot:
            return dashDotDot;
        default:
            return none;
    }
}

// A set bit gives the background colour and a clear bit the text colour.
QRgb monoColour(bool bit, TColor text, TColor back) {
    return colorToRgb(bit ? back : text);
}

}  // namespace

// Reads the pixel of a picture in any supported format as an RGB value.
QRgb sourcePixel(const QImage& src, int x, int y, TColor text, TColor back) {
    switch (src.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            // Alpha is forced opaque; premultiplied pixels are read as stored, without
            // unpremultiplying.
            return reinterpret_cast<const QRgb*>(src.constScanLine(y))[x] | 0xFF000000u;
        case QImage::Format_BGR888: {
            const uchar* p = src.constScanLine(y) + 3 * x;
            return qRgb(p[2], p[1], p[0]);
        }
        case QImage::Format_Mono:
            // Mono packs the leftmost pixel in the high bit: x = 10 reads byte 1 shifted right by
            // 5.
            return monoColour((src.constScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1, text, back);
        case QImage::Format_MonoLSB:
            // MonoLSB packs the leftmost pixel in the low bit: x = 10 reads byte 1 shifted right
            // by 2.
            return monoColour((src.constScanLine(y)[x >> 3] >> (x & 7)) & 1, text, back);
        default:
            return src.pixel(x, y) | 0xFF000000u;
    }
}

namespace {
void checkFormat(const QImage& image) {
    // Painting writes whole 32-bit words through scanLine, so only these two layouts are accepted.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        throw Exception(QStringLiteral("キャンバスの画像形式が正しくありません"));
}
}  // namespace

Canvas::Canvas(QImage& image, DeviceDescriptor device) : image_(&image), device_(device) {
    checkFormat(image);
    // The font keeps its point size on this device: its height follows the resolution.
    const int points = state_.tools.font.size();
    // The point size must be read before pixelsPerInch changes, since setSize then recomputes the
    // pixel height for dpiY.
    state_.tools.font.pixelsPerInch = device.dpiY;
    state_.tools.font.setSize(points);
    // Needs image_ already set, because the unclipped case uses the image rectangle.
    rebuildClipRects();
}

void Canvas::selectImage(QImage& image) {
    checkFormat(image);
    image_ = &image;
    // state_.clip itself is unchanged; only its rectangles are re-cut to the new image bounds.
    rebuildClipRects();
}

void Canvas::setMapMode(MapMode mode) {
    state_.map.mode = mode;
    if (mode == MapMode::Text) {
        // Text mode maps one logical unit to one pixel, so the extents are reset to 1:1.
        state_.map.windowExtent = {1, 1};
        state_.map.viewportExtent = {1, 1};
    }
}

TRect Canvas::toDevice(const TRect& r) const {
    // Both corners are mapped and then re-ordered, because a mapping that flips an axis would
    // otherwise give Top > Bottom.
    const QPoint a = toDevice(QPoint(r.Left, r.Top)), b = toDevice(QPoint(r.Right, r.Bottom));
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

TRect Canvas::toLogical(const TRect& r) const {
    const QPoint a = toLogical(QPoint(r.Left, r.Top)), b = toLogical(QPoint(r.Right, r.Bottom));
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

// ------------------------------------------------------------------ state

int Canvas::save() {
    // A copy of the whole state is pushed; the first save returns 1, the next 2.
    stack_.push_back(state_);
    return int(stack_.size());
}

bool Canvas::restore(int level) {
    const int depth = int(stack_.size());
    // With depth 3: restore(-1) picks index 2 (the latest save), restore(1) picks index 0, and
    // restore(0) or restore(4) fails.
    const int target = level < 0 ? depth + level : level - 1;  // index of the state to bring back
    if (target < 0 || target >= depth) return false;
    state_ = std::move(stack_[size_t(target)]);
    // Dropping the restored entry and everything above it makes the depth target, e.g. restore(2)
    // leaves depth 1.
    stack_.resize(size_t(target));
    // The restored state may carry a different clip.
    rebuildClipRects();
    return true;
}

// ------------------------------------------------------------------ clipping

void Canvas::rebuildClipRects() {
    clipRects_.clear();
    const QRect all = image_->rect();
    if (!state_.clip) {
        // An empty image leaves no rectangles, so every later painting call does nothing.
        if (!all.isEmpty()) clipRects_.push_back(all);
        return;
    }
    // Cutting the region to the image keeps every rectangle inside it, so the pixel loops index
    // rows without bounds checks of their own.
    for (const QRect& r : state_.clip->intersected(all)) clipRects_.push_back(r);
}

void Canvas::selectClip(std::optional<QRegion> deviceRegion) {
    state_.clip = std::move(deviceRegion);
    rebuildClipRects();
}

void Canvas::combineClip(const QRegion& rgn, ClipCombine mode) {
    // No clip counts as the whole image, e.g. Diff on an unclipped canvas leaves the image minus
    // rgn.
    const QRegion current = state_.clip ? *state_.clip : QRegion(image_->rect());
    switch (mode) {
        case ClipCombine::And:
            state_.clip = current.intersected(rgn);
            break;
        case ClipCombine::Or:
            state_.clip = current.united(rgn);
            break;
        case ClipCombine::Xor:
            state_.clip = current.xored(rgn);
            break;
        case ClipCombine::Diff:
            state_.clip = current.subtracted(rgn);
            break;
        case ClipCombine::Copy:
            // Every mode leaves state_.clip holding a value, so an empty result clips everything
            // rather than meaning no clip.
            state_.clip = rgn;
            break;
    }
    rebuildClipRects();
}

void Canvas::intersectClipRect(const TRect& logical) {
    combineClip(QRegion(toDevice(logical).toQRect()), ClipCombine::And);
}

void Canvas::excludeClipRect(const TRect& logical) {
    combineClip(QRegion(toDevice(logical).toQRect()), ClipCombine::Diff);
}

TRect Canvas::clipBox() const {
    // For a non-rectangular clip this is the bounding box, which may include pixels outside the
    // clip.
    const QRect box = state_.clip ? state_.clip->boundingRect() : image_->rect();
    return toLogical(TRect::fromQRect(box));
}

// ------------------------------------------------------------------ pixel painting

void Canvas::plot(int x, int y, QRgb colour, Rop2 op) {
    // Clip rectangles do not overlap, so the pixel is written at most once; outside every
    // rectangle nothing is written.
    for (const QRect& r : clipRects_)
        if (r.contains(x, y)) {
            QRgb& d = reinterpret_cast<QRgb*>(image_->scanLine(y))[x];
            d = applyRop2(op, colour, d);
            return;
        }
}

void Canvas::fillSpan(int y, int x0, int x1, const Brush& b, Rop2 op) {
    // A clear brush paints nothing, even in opaque background mode.
    if (b.style == BrushStyle::Clear) return;
    QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
    const QRgb solid = colorToRgb(b.color);
    const QRgb back = colorToRgb(state_.tools.backgroundColor);
    const bool opaque = state_.tools.backgroundMode == BackgroundMode::Opaque;
    for (const QRect& r : clipRects_) {
        if (y < r.top() || y > r.bottom()) continue;
        // x1 is exclusive while QRect::right() is inclusive, hence the +1.
        const int xa = std::max(x0, r.left()), xb = std::min(x1, r.right() + 1);
        if (xa >= xb) continue;
        if (b.style == BrushStyle::Solid) {
            // Plain copy of a solid colour fills directly without the per-pixel raster operation.
            if (op == Rop2::CopyPen)
                std::fill(row + xa, row + xb, solid);
            else
                for (int x = xa; x < xb; ++x) row[x] = applyRop2(op, solid, row[x]);
        } else if (b.style == BrushStyle::Pattern) {
            // A pattern brush without a picture paints nothing.
            if (b.pattern.isNull()) continue;
            for (int x = xa; x < xb; ++x) row[x] = applyRop2(op, brushPixel(b, x, y), row[x]);
        } else {
            // The & 7 keeps offsets in 0..7 also left of or above the origin, e.g. -1 gives 7.
            const int hy = (y - state_.tools.brushOrigin.y()) & 7;
            for (int x = xa; x < xb; ++x) {
                if (hatchBit(b.style, (x - state_.tools.brushOrigin.x()) & 7, hy))
                    row[x] = applyRop2(op, solid, row[x]);
                else if (opaque)
                    row[x] = applyRop2(op, back, row[x]);
            }
        }
    }
}

void Canvas::fillSpans(const std::vector<Contour>& contours, FillRule rule, const Brush& b,
                       Rop2 op) {
    // Nothing is visible, so the scan is skipped.
    if (clipRects_.empty()) return;
    QRect limit = clipRects_.front();
    // The union bounds the scan; fillSpan still cuts each row to the individual rectangles.
    for (const QRect& r : clipRects_) limit = limit.united(r);
    scanPolygons(contours, rule, limit, [&](int y, int x0, int x1) { fillSpan(y, x0, x1, b, op); });
}

int Canvas::penDeviceWidth() const {
    // Widths 0 and 1 are one pixel whatever the mapping.
    if (state_.tools.pen.width <= 1) return 1;
    // The mapped width is kept at least 1 even when the mapping shrinks it to 0 or flips its sign.
    return std::max(1, std::abs(state_.map.lengthToDevice(state_.tools.pen.width)));
}

void Canvas::setUpStroker(QPainterPathStroker& stroker, int width) const {
    const Pen& pen = state_.tools.pen;
    stroker.setWidth(width);
    // Any cap other than flat or square strokes round, and any join other than bevel or mitre
    // strokes round.
    stroker.setCapStyle(pen.cap == PenCap::Flat     ? Qt::FlatCap
                        : pen.cap == PenCap::Square ? Qt::SquareCap
                                                    : Qt::RoundCap);
    stroker.setJoinStyle(pen.join == PenJoin::Bevel   ? Qt::BevelJoin
                         : pen.join == PenJoin::Miter ? Qt::SvgMiterJoin
                                                      : Qt::RoundJoin);
    // A mitre beyond the limit becomes a bevel (the SVG join, not Qt's cut mitre).
    stroker.setMiterLimit(kMiterLimit);
}

void Canvas::strokeDevice(const std::vector<std::vector<QPoint>>& lines,
                          const std::vector<bool>& closed) {
    if (!penPaints()) return;
    if (clipRects_.empty()) return;
    QRect limit = clipRects_.front();
    for (const QRect& r : clipRects_) limit = limit.united(r);
    const QRgb colour = colorToRgb(state_.tools.pen.color);
    const int w = penDeviceWidth();
    if (w <= 1) {
        const std::vector<int>& dashes = dashPattern(state_.tools.pen.style);
        int total = 0;
        for (int d : dashes) total += d;
        auto pixel = [&](int x, int y) {
            if (total > 0) {
                // styleCounter_ is a member, so the dash position carries on across calls, e.g.
                // from one lineTo to the next. Dash {18, 6}, total 24, count 20: 20 >= 18 leaves 2
                // and turns off, 2 < 6 stops, so the pixel lies in the gap.
                int pos = int(styleCounter_++ % std::uint32_t(total));
                bool on = true;
                for (int d : dashes) {
                    if (pos < d) break;
                    pos -= d;
                    on = !on;
                }
                if (!on) {
                    // Gap pixels get the background colour only in opaque mode and are skipped
                    // otherwise.
                    if (state_.tools.backgroundMode == BackgroundMode::Opaque)
                        plot(x, y, colorToRgb(state_.tools.backgroundColor), state_.tools.mix);
                    return;
                }
            }
            plot(x, y, colour, state_.tools.mix);
        };
        std::uint32_t solidCounter = 0;  // solid pens keep the dash position as it is
        std::uint32_t& counter = total > 0 ? styleCounter_ : solidCounter;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            for (size_t k = 1; k < l.size(); ++k)
                walkLineWithin(l[k - 1], l[k], limit, counter, pixel);
            // Closed figures also get the edge from the last point back to the first.
            if (closed[i] && l.size() > 1)
                walkLineWithin(l.back(), l.front(), limit, counter, pixel);
        }
        return;
    }
    // Geometric pens: the outline of the pen swept along the lines, with the pen's ends and
    // joins, centred on the pixel centres the points name. Lines are cut where the pen,
    // farther out, cannot reach the clip; a dashed piece resumes its pattern where the cut
    // left it. Gaps narrower than about the square root of the width close under the round
    // caps to within a quarter of a pixel: such a pen strokes solid, without every dash.
    const std::vector<int>& dashes = dashPattern(state_.tools.pen.style);
    int widestGap = 0;
    // Gaps sit at the odd indices of the pattern.
    for (size_t i = 1; i < dashes.size(); i += 2) widestGap = std::max(widestGap, dashes[i]);
    // Dash's widest gap of 6 gives 36, so it stays dashed up to width 35; dot's gap of 3 stays
    // dashed only below width 9.
    const bool dashed = !dashes.empty() && widestGap * widestGap > w;
    // The reach extends the clip bounds by w + 2 on every side, so a piece cut there still reaches
    // every visible pixel with its full outline.
    const QRectF reach = QRectF(limit).adjusted(-w - 2, -w - 2, w + 2, w + 2);
    std::vector<Contour> contours;
    QPainterPath path;
    auto stroke = [&](double along) {
        QPainterPathStroker stroker;
        setUpStroker(stroker, w);
        if (dashed) {
            QList<qreal> pattern;
            // The stroker reads dash lengths and the offset in units of the pen width, hence the
            // division by w.
            for (int d : dashes) pattern << qreal(d) / w;
            stroker.setDashPattern(pattern);
            stroker.setDashOffset(along / w);
        }
        for (const QPolygonF& poly : stroker.createStroke(path).toFillPolygons()) {
            Contour c;
            for (const QPointF& p : poly)
                c.emplace_back(std::lround(p.x() * kSubPixel), std::lround(p.y() * kSubPixel));
            contours.push_back(std::move(c));
        }
        // Clearing after each stroke lets every dashed piece start with its own offset.
        path.clear();
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const LinePiece& piece : clipPolyline(withoutPixelSteps(lines[i]), closed[i], reach)) {
            const auto& l = piece.points;
            if (l.empty()) continue;
            // The 0.5 puts the pen on the centre of the named pixel.
            path.moveTo(l[0].x() + 0.5, l[0].y() + 0.5);
            for (size_t k = 1; k < l.size(); ++k) path.lineTo(l[k].x() + 0.5, l[k].y() + 0.5);
            // A single point becomes a zero-length segment, so the caps still mark it.
            if (l.size() == 1) path.lineTo(l[0].x() + 0.5, l[0].y() + 0.5);
            if (piece.closed) path.closeSubpath();
            // Dashed pieces are stroked one by one; solid pieces accumulate in one path that is
            // stroked once below.
            if (dashed) stroke(piece.along);
        }
    }
    if (!path.isEmpty()) stroke(0);
    Brush b;
    b.color = state_.tools.pen.color;
    // The stroker's outline polygons overlap where segments meet; winding fills them as one area,
    // and the mix mode still applies.
    fillSpans(contours, FillRule::Winding, b, state_.tools.mix);
}

void Canvas::fillDeviceShape(const std::vector<Contour>& contours, FillRule rule) {
    std::vector<Contour> sub;
    sub.reserve(contours.size());
    // The device-pixel contours are scaled to the sub-pixel units fillSpans expects.
    for (const Contour& c : contours) sub.push_back(toSubPixel(c));
    fillSpans(sub, rule, state_.tools.brush, state_.tools.mix);
}

// ------------------------------------------------------------------ primitives

void Canvas::moveTo(QPoint p) {
    state_.current = p;
    // Type 6 starts a new figure in the recorded path.
    if (recording_) pathAdd(toDevice(p), 6);
}

void Canvas::lineTo(QPoint p) {
    if (recording_)
        pathAdd(toDevice(p), 2);
    else
        strokeDevice({{toDevice(state_.current), toDevice(p)}}, {false});
    // The current position moves to p whether recording or painting.
    state_.current = p;
}

void Canvas::polyline(const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    if (recording_) {
        // Unlike polylineTo, the current position is left where it was.
        pathAdd(toDevice(pts[0]), 6);
        for (size_t i = 1; i < pts.size(); ++i) pathAdd(toDevice(pts[i]), 2);
        return;
    }
    std::vector<QPoint> dev;
    for (QPoint p : pts) dev.push_back(toDevice(p));
    strokeDevice({dev}, {false});
}

void Canvas::polylineTo(const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    if (recording_) {
        for (QPoint p : pts) pathAdd(toDevice(p), 2);
    } else {
        std::vector<QPoint> dev{toDevice(state_.current)};
        for (QPoint p : pts) dev.push_back(toDevice(p));
        strokeDevice({dev}, {false});
    }
    state_.current = pts.back();
}

void Canvas::polyBezierTo(const std::vector<QPoint>& pts) {
    if (recording_) {
        for (QPoint p : pts) pathAdd(toDevice(p), 4);
        if (!pts.empty()) state_.current = pts.back();
        return;
    }
    std::vector<QPoint> dev{toDevice(state_.current)};
    QPoint from = state_.current;
    // A curve the pen cannot bring into the picture is drawn as its chord, out of sight too.
    const int m = penDeviceWidth() + 2;
    const QRect reach = image_->rect().adjusted(-m, -m, m, m);
    // Points are taken three at a time; a trailing group of one or two is ignored, e.g. 7 points
    // give two curves.
    for (size_t i = 0; i + 2 < pts.size(); i += 3) {
        const QPoint p0 = toDevice(from), p1 = toDevice(pts[i]), p2 = toDevice(pts[i + 1]),
                     p3 = toDevice(pts[i + 2]);
        // When the control hull lies outside the picture enlarged by the pen, only the end point
        // is added, so the following curves and the dash position still continue from there.
        if (hullOutside(p0, p1, p2, p3, reach))
            dev.push_back(p3);
        else
            flattenCubic(p0, p1, p2, p3, dev);
        from = pts[i + 2];
    }
    strokeDevice({dev}, {false});
    // The current position ends at the last complete curve's end point.
    state_.current = from;
}

void Canvas::shape(const std::vector<QPoint>& dev, bool fillIt) {
    // The fill comes first so the outline is drawn over it.
    if (fillIt && brushPaints()) fillDeviceShape({dev}, state_.tools.polyFillMode);
    strokeDevice({dev}, {true});
}

void Canvas::polygon(const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    if (recording_) {
        pathAdd(toDevice(pts[0]), 6);
        for (size_t i = 1; i < pts.size(); ++i)
            pathAdd(toDevice(pts[i]), i + 1 == pts.size() ? 3 : 2);
        // A one-point polygon marks its move as closed instead (type 7).
        if (pts.size() == 1) path_.types.back() |= 1;
        return;
    }
    std::vector<QPoint> dev;
    for (QPoint p : pts) dev.push_back(toDevice(p));
    shape(dev, true);
}

void Canvas::polyPolygon(const std::vector<std::vector<QPoint>>& polys) {
    if (recording_) {
        // Each polygon records as its own closed figure.
        for (const auto& p : polys) polygon(p);
        return;
    }
    std::vector<Contour> dev;
    for (const auto& poly : polys) {
        Contour c;
        for (QPoint p : poly) c.push_back(toDevice(p));
        dev.push_back(std::move(c));
    }
    if (brushPaints()) fillDeviceShape(dev, state_.tools.polyFillMode);
    // Every contour is stroked closed.
    strokeDevice(dev, std::vector<bool>(dev.size(), true));
}

void Canvas::rectangle(const TRect& r) {
    const TRect d = toDevice(r);
    if (recording_) {
        // The recorded outline uses the mapped corners as they are, without the unpainted right
        // and bottom edge.
        pathAdd({d.Left, d.Top}, 6);
        pathAdd({d.Right, d.Top}, 2);
        pathAdd({d.Right, d.Bottom}, 2);
        pathAdd({d.Left, d.Bottom}, 3);
        return;
    }
    int inset = 0;
    // An inside-frame pen is pulled inward by half its width, e.g. width 5 gives an inset of 2.
    if (state_.tools.pen.style == PenStyle::InsideFrame && penDeviceWidth() > 1)
        inset = penDeviceWidth() / 2;
    // Right and bottom step in by one so those edges stay unpainted, e.g. Left 0 and Right 10
    // outline columns 0 to 9.
    const int l = d.Left + inset, t = d.Top + inset, rr = d.Right - 1 - inset,
              b = d.Bottom - 1 - inset;
    shape({{l, t}, {rr, t}, {rr, b}, {l, b}}, true);
}

void Canvas::ellipse(const TRect& r) {
    const TRect d = toDevice(r);
    // When the row-by-row route handles the pen and brush, the polygon route is skipped.
    if (!recording_ && roundedShape(d, d.Right - d.Left, d.Bottom - d.Top)) return;
    const std::vector<QPoint> poly = ellipsePolygon(d.Left, d.Top, d.Right - 1, d.Bottom - 1);
    if (recording_) {
        for (size_t i = 0; i < poly.size(); ++i)
            pathAdd(poly[i], i == 0 ? 6 : (i + 1 == poly.size() ? 3 : 2));
        return;
    }
    shape(poly, true);
}

void Canvas::roundRect(const TRect& r, int cw, int ch) {
    const TRect d = toDevice(r);
    const int cwd = std::abs(state_.map.lengthToDevice(cw)),
              chd = std::abs(state_.map.lengthToDevice(ch, true));
    if (!recording_ && roundedShape(d, cwd, chd)) return;
    const int l = d.Left, t = d.Top, rr = d.Right - 1, b = d.Bottom - 1;
    // The corner radius is half the corner size, capped at half the side so opposite corners
    // cannot cross.
    const int ex = std::min(cwd / 2, (rr - l) / 2);
    const int ey = std::min(chd / 2, (b - t) / 2);
    std::vector<QPoint> poly;
    // Points per quarter turn grow with the radii, e.g. ex 20 and ey 10 give 15; the clamp keeps 2
    // to 256.
    const int steps = std::clamp((ex + ey) / 2, 2, 256);
    auto corner = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= steps; ++i) {
            const double a = a0 + M_PI / 2 * i / steps;
            poly.emplace_back(int(std::lround(cx + ex * std::cos(a))),
                              int(std::lround(cy + ey * std::sin(a))));
        }
    };
    // Starting at the top right, each quarter runs from its start angle through a right angle, so
    // the four corners follow each other round the shape and the straight sides join them.
    corner(rr - ex, t + ey, -M_PI / 2);
    corner(rr - ex, b - ey, 0);
    corner(l + ex, b - ey, M_PI / 2);
    corner(l + ex, t + ey, M_PI);
    if (recording_) {
        for (size_t i = 0; i < poly.size(); ++i)
            pathAdd(poly[i], i == 0 ? 6 : (i + 1 == poly.size() ? 3 : 2));
        return;
    }
    shape(poly, true);
}

bool Canvas::roundedShape(const TRect& d, int cornerWidth, int cornerHeight) {
    // Thin solid pens (and no pen) paint row by row: the outline is the shape's edge pixels
    // and the fill exactly what lies inside them, both symmetric. Wide and styled pens take
    // the polygon route.
    const bool pen1 = penPaints() && penDeviceWidth() <= 1 &&
                      (state_.tools.pen.style == PenStyle::Solid ||
                       state_.tools.pen.style == PenStyle::InsideFrame);
    // Only a painting pen that is wider than one pixel or styled falls back to polygons.
    if (penPaints() && !pen1) return false;
    // An empty device rectangle paints nothing and counts as handled.
    if (d.Right <= d.Left || d.Bottom <= d.Top) return true;
    const int h = image_->height();
    Brush penBrush;
    penBrush.color = state_.tools.pen.color;
    if (!pen1) {
        // Without a pen the filled area is one pixel smaller each way.
        const auto rows =
            roundRectSpans(d.Left, d.Top, d.Right - 1, d.Bottom - 1, cornerWidth, cornerHeight);
        // With neither pen nor brush nothing is painted, yet the shape counts as handled.
        if (!brushPaints()) return true;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int y = d.Top + int(i);
            if (y >= 0 && y < h)
                fillSpan(y, rows[i].left, rows[i].right + 1, state_.tools.brush, state_.tools.mix);
        }
        return true;
    }
    const auto rows = roundRectSpans(d.Left, d.Top, d.Right, d.Bottom, cornerWidth, cornerHeight);
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const int y = d.Top + i;
        if (y < 0 || y >= h) continue;
        const Span row = rows[size_t(i)];
        // Inside: not on the row's ends and with pixels above and below.
        int inL = row.left + 1, inR = row.right - 1;
        // On the first and last rows the interior is made empty (left one past right), so the
        // whole row is outline.
        if (i == 0 || i == n - 1) {
            inL = row.right + 1;
            inR = row.right;
        } else {
            // The interior narrows to the columns the rows above and below also cover, so the
            // pixels along sloped edges become outline.
            inL = std::max({inL, rows[size_t(i - 1)].left, rows[size_t(i + 1)].left});
            inR = std::min({inR, rows[size_t(i - 1)].right, rows[size_t(i + 1)].right});
        }
        // A row with no interior is outline only.
        if (inL > inR) {
            fillSpan(y, row.left, row.right + 1, penBrush, state_.tools.mix);
            continue;
        }
        if (brushPaints()) fillSpan(y, inL, inR + 1, state_.tools.brush, state_.tools.mix);
        // Outline pixels on each side of the interior, with empty spans when the interior touches
        // the row's ends.
        fillSpan(y, row.left, inL, penBrush, state_.tools.mix);
        fillSpan(y, inR + 1, row.right + 1, penBrush, state_.tools.mix);
    }
    return true;
}

void Canvas::fillRect(const TRect& r, const Brush& b) {
    const TRect d = toDevice(r);
    if (d.IsEmpty()) return;
    // Rows outside the image are skipped here; fillSpan cuts columns to the clip. The mix mode is
    // ignored.
    for (int y = std::max(d.Top, 0); y < std::min(d.Bottom, image_->height()); ++y)
        fillSpan(y, d.Left, d.Right, b, Rop2::CopyPen);
}

void Canvas::frameRect(const TRect& r, const Brush& b) {
    const TRect d = toDevice(r);
    if (d.IsEmpty()) return;
    for (int y = std::max(d.Top, 0); y < std::min(d.Bottom, image_->height()); ++y) {
        // Top and bottom rows are painted whole, other rows only at their first and last column:
        // one device pixel wide whatever the mapping.
        if (y == d.Top || y == d.Bottom - 1) {
            fillSpan(y, d.Left, d.Right, b, Rop2::CopyPen);
        } else {
            fillSpan(y, d.Left, d.Left + 1, b, Rop2::CopyPen);
            fillSpan(y, d.Right - 1, d.Right, b, Rop2::CopyPen);
        }
    }
}

void Canvas::invertRect(const TRect& r) {
    // Inversion goes through the ternary table for DSTINVERT, so the current brush does not change
    // the result.
    patBlt(r, DSTINVERT);
}

void Canvas::fillRegion(const QRegion& rgn, const Brush& b) {
    // The region is in device pixels and is not mapped; rows are kept inside the image and
    // fillSpan applies the clip.
    for (const QRect& r : rgn)
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image_->height() - 1); ++y)
            fillSpan(y, r.left(), r.right() + 1, b, Rop2::CopyPen);
}

void Canvas::patBlt(const TRect& r, Rop3 rop) {
    const TRect d = toDevice(r);
    // The table is looked up once for the whole rectangle.
    const std::uint8_t table = rop3Table(rop);
    for (const QRect& c : clipRects_) {
        // Each clip rectangle is intersected with the destination; an empty overlap leaves the
        // loops with nothing to do.
        const int x0 = std::max(d.Left, c.left()), x1 = std::min(d.Right, c.right() + 1);
        const int y0 = std::max(d.Top, c.top()), y1 = std::min(d.Bottom, c.bottom() + 1);
        for (int y = y0; y < y1; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
            for (int x = x0; x < x1; ++x)
                row[x] =
                    applyRop3(table, brushPixel(state_.tools.brush, x, y), 0, row[x]) | 0xFF000000u;
        }
    }
}

QRgb Canvas::brushPixel(const Brush& b, int x, int y) const {
    if (b.style == BrushStyle::Pattern && !b.pattern.isNull()) {
        const QImage& p = b.pattern;
        // Adding the size before the second modulo keeps the index non-negative, e.g. an offset of
        // -1 in an 8-wide pattern gives 7.
        return sourcePixel(
            p, ((x - state_.tools.brushOrigin.x()) % p.width() + p.width()) % p.width(),
            ((y - state_.tools.brushOrigin.y()) % p.height() + p.height()) % p.height(),
            state_.tools.textColor, state_.tools.backgroundColor);
    }
    // Pixels between hatch lines give the background colour whatever the background mode; fillSpan
    // decides separately whether to paint them.
    if (b.style != BrushStyle::Solid && b.style != BrushStyle::Clear &&
        !hatchBit(b.style, (x - state_.tools.brushOrigin.x()) & 7,
                  (y - state_.tools.brushOrigin.y()) & 7))
        return colorToRgb(state_.tools.backgroundColor);
    // Solid and clear brushes and hatch lines give the brush colour.
    return colorToRgb(b.color);
}

QRgb Canvas::pixel(QPoint logical) const {
    const QPoint d = toDevice(logical);
    // Points outside the image or the clip read as 0.
    if (!image_->rect().contains(d)) return 0;
    if (state_.clip && !state_.clip->contains(d)) return 0;
    return reinterpret_cast<const QRgb*>(image_->constScanLine(d.y()))[d.x()];
}

void Canvas::setPixel(QPoint logical, TColor c) {
    const QPoint d = toDevice(logical);
    if (!image_->rect().contains(d)) return;
    // Written in copy mode, ignoring the mix; plot still applies the clip.
    plot(d.x(), d.y(), colorToRgb(c), Rop2::CopyPen);
}

}  // namespace platform
