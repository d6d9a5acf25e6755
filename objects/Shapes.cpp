#include "objects/Shapes.h"

#include "document/stream/ClassRegistry.h"
#include "document/stream/PropertyBuilder.h"
#include "document/stream/Reader.h"
#include "drawing/ObjectSite.h"
#include "drawing/Transformer.h"
#include "imaging/Arcs.h"
#include "platform/IntMath.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>

VELLUMO_DEFINE_PERSISTENT(TLOLine)
VELLUMO_DEFINE_PERSISTENT(TLOCurve)
VELLUMO_DEFINE_PERSISTENT(TLODecoLine)
VELLUMO_DEFINE_PERSISTENT(TLORect)
VELLUMO_DEFINE_PERSISTENT(TLOCircle)

using platform::Pen;
using platform::PenCap;
using platform::PenJoin;
using platform::PenStyle;

namespace {

QPainterPath polylinePath(const std::vector<QPoint>& pts) {
    QPainterPath path;
    if (pts.empty()) return path;
    path.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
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

// The box of `path` widened by a pen of `width` with the given ends and joins, in whole
// units; Right and Bottom are one past what the band reaches.
TRect widenedBox(const QPainterPath& path, int width, Qt::PenCapStyle cap) {
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(width, 1));
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
    stroker.setMiterLimit(platform::kMiterLimit);
    const QRectF b = stroker.createStroke(path).boundingRect();
    const auto clampInt = [](double v) { return int(std::clamp(v, -2147483648.0, 2147483647.0)); };
    // The stroker's arithmetic leaves tiny errors on exact edges.
    constexpr double e = 1e-3;
    return {clampInt(std::floor(b.left() + e)), clampInt(std::floor(b.top() + e)),
            clampInt(std::ceil(b.right() - e)), clampInt(std::ceil(b.bottom() - e))};
}

TRect unite(const TRect& a, const TRect& b) {
    if (a.Left >= a.Right || a.Top >= a.Bottom) return b;
    if (b.Left >= b.Right || b.Top >= b.Bottom) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// The logical size of `n` device pixels of the object's site; `fallback` off a site.
int sitePixels(const TDrawObject& o, int n, int fallback) {
    const TObjectSite* site = o.Site();
    if (!site) return fallback;
    const int d = std::abs(site->DevToLog({n, 0}).x() - site->DevToLog({0, 0}).x());
    return std::max(d, 1);
}

Pen geometricPen(int width, PenCap cap, TColor colour = clBlack) {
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
    if (degrees % 360 == 0) return pts;
    TRotator rot;
    rot.SetCenter(centre);
    rot.SetAngle(degrees);
    for (QPoint& p : pts) rot.TransformPoint(p);
    return pts;
}

QPoint rectCentre(const TRect& r) {
    return {int((std::int64_t(r.Left) + r.Right) / 2), int((std::int64_t(r.Top) + r.Bottom) / 2)};
}

// Points of a damaged document are kept within 200 m of the origin (in 0.1 mm units):
// arcs are computed in 32 bits, and the canvas's sub-pixel arithmetic takes widened
// outlines only that far out, also at printer resolutions.
QPoint nearPoint(QPoint p) {
    constexpr int far = 1 << 21;
    return {std::clamp(p.x(), -far, far), std::clamp(p.y(), -far, far)};
}

// Pen widths as painting uses them: a damaged document's width is kept to 100 m, so that
// the widened outline stays within the canvas's sub-pixel arithmetic.
int safeWidth(int w) {
    return std::clamp(w, 0, 1 << 20);
}

void drawPolyline(TCanvas& canvas, const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    canvas.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) canvas.lineTo(pts[i]);
    if (pts.size() == 1) canvas.lineTo(pts.front());
}

}  // namespace

bool HitByDrawing(QPoint logical, int penWidth, const std::function<void(TCanvas&)>& draw) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(0xFFFFFFFF);
    TCanvas canvas(pixel);
    canvas.setWindowOrigin(nearPoint(logical));
    canvas.tools().pen = Pen{PenStyle::InsideFrame, penWidth, clBlack};
    canvas.tools().brush = platform::Brush{platform::BrushStyle::Solid, clBlack, {}};
    draw(canvas);
    return (pixel.pixel(0, 0) & 0xFFFFFF) == 0;
}

void PaintIntoAlphaMask(TAlphaMask& mask, const std::function<void(TCanvas&)>& draw) {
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
        for (int x = 0; x < scratch.width(); ++x) to[x] = std::max(to[x], uchar(qGreen(from[x])));
    }
}

// ------------------------------------------------------------------------------- lines

TLOLine::TLOLine(TComponent* owner)
    : TLabelObject(owner), lineColor_(std::make_unique<TColorSpec>()) {
    lineColor_->Notify().AddListener(&Listener());
}

TLOLine::~TLOLine() {
    lineColor_->Notify().RemoveListener(&Listener());
}

void TLOLine::DeclareProperties(PropertyBuilder<TLOLine>& p) {
    p.integer("StartX", &TLOLine::StartX, &TLOLine::SetStartX);
    p.integer("StartY", &TLOLine::StartY, &TLOLine::SetStartY);
    p.integer("EndX", &TLOLine::EndX, &TLOLine::SetEndX);
    p.integer("EndY", &TLOLine::EndY, &TLOLine::SetEndY);
    p.persistent("LineColor", &TLOLine::LineColor);
    // Read as stored: a decorated line keeps a stored width of 0 (and draws nothing).
    p.integer("LineWidth", &TLOLine::LineWidth,
              [](TLOLine& o, int v) { o.TLOLine::SetLineWidth(v); });
    p.integer(
         "Angle", [](const TLOLine& o) { return o.Angle(); },
         [](TLOLine& o, int v) { o.SetAngle(v); })
        .stored(false);
}

void TLOLine::endPointsChanged() {
    centre_ = centreOfRotation();
    geometryChanged();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Changed();
    Invalidate();
}

void TLOLine::geometryChanged() {}

QPoint TLOLine::centreOfRotation() const {
    return {int((std::int64_t(start_.x()) + end_.x() + 1) / 2),
            int((std::int64_t(start_.y()) + end_.y() + 1) / 2)};
}

void TLOLine::SetStart(QPoint p) {
    if (p == start_) return;
    Invalidate();
    start_ = p;
    endPointsChanged();
}

void TLOLine::SetEnd(QPoint p) {
    if (p == end_) return;
    Invalidate();
    end_ = p;
    endPointsChanged();
}

void TLOLine::SetLineWidth(int width) {
    if (width == lineWidth_) return;
    Invalidate();
    lineWidth_ = width;
    geometryChanged();
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

int TLOLine::Angle() const {
    const double a = std::atan2(double(end_.y()) - start_.y(), double(end_.x()) - start_.x());
    return int(std::lround(a * 180.0 / M_PI));
}

void TLOLine::SetAngle(int degrees) {
    const int turn = degrees - Angle();
    if (turn == 0) return;
    TRotator rot;
    rot.SetCenter(centre_);
    rot.SetAngle(turn);
    QPoint s = start_, e = end_;
    rot.TransformPoint(s);
    rot.TransformPoint(e);
    SetStart(s);
    SetEnd(e);
}

TRect TLOLine::LogBounds() const {
    return {std::min(start_.x(), end_.x()), std::min(start_.y(), end_.y()),
            std::max(start_.x(), end_.x()), std::max(start_.y(), end_.y())};
}

std::vector<QPoint> TLOLine::CentreLine() const {
    return {nearPoint(start_), nearPoint(end_)};
}

void TLOLine::strokeCentreLine(TCanvas& canvas) const {
    drawPolyline(canvas, CentreLine());
}

TRect TLOLine::GetBounds() const {
    return widenedBox(polylinePath(CentreLine()), lineWidth_, Qt::RoundCap);
}

void TLOLine::Paint() {
    TCanvas& canvas = Canvas();
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().pen = geometricPen(safeWidth(lineWidth_), PenCap::Round);
    canvas.tools().polyFillMode = platform::FillRule::Winding;
    canvas.beginPath();
    strokeCentreLine(canvas);
    canvas.endPath();
    canvas.widenPath();
    canvas.selectClipPath(platform::ClipCombine::And);
    lineColor_->Fill(canvas, unite(canvas.clipBox(), GetBounds()));
}

void TLOLine::PaintAlphaMask(TAlphaMask& mask) {
    PaintIntoAlphaMask(mask, [this](TCanvas& canvas) {
        canvas.tools().pen = geometricPen(safeWidth(lineWidth_), PenCap::Round, clWhite);
        strokeCentreLine(canvas);
    });
}

int TLOLine::HitTest(QPoint logical) {
    const int width = safeWidth(lineWidth_) + sitePixels(*this, 1, 3);
    return HitByDrawing(logical, width, [this](TCanvas& c) { strokeCentreLine(c); }) ? 1 : 0;
}

void TLOLine::OffsetBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    Invalidate();
    start_ = {platform::wrapSum(start_.x(), dx), platform::wrapSum(start_.y(), dy)};
    end_ = {platform::wrapSum(end_.x(), dx), platform::wrapSum(end_.y(), dy)};
    endPointsChanged();
}

void TLOLine::SetEnclosingSize(int width, int height) {
    // The span between the end points is the enclosing size less the pen; the end point
    // farther right (down) moves.
    const int spanX = std::max(0, width - lineWidth_);
    const int spanY = std::max(0, height - lineWidth_);
    QPoint s = start_, e = end_;
    QPoint& right = e.x() >= s.x() ? e : s;
    const QPoint& left = e.x() >= s.x() ? s : e;
    right.setX(platform::wrapSum(left.x(), spanX));
    QPoint& lower = e.y() >= s.y() ? e : s;
    const QPoint& upper = e.y() >= s.y() ? s : e;
    lower.setY(platform::wrapSum(upper.y(), spanY));
    SetStart(s);
    SetEnd(e);
}

void TLOLine::DrawOutline(TCanvas& canvas) {
    canvas.moveTo(start_);
    canvas.lineTo(end_);
}

void TLOLine::Notify(TPersistent* sender, const QUuid& aspect) {
    if (aspect == asChanged && sender == lineColor_.get()) {
        Changed();
        Invalidate();
    }
    TLabelObject::Notify(sender, aspect);
}

void* TLOLine::QueryFacet(const QUuid& id) {
    if (id == IDOBounds::FacetId()) return static_cast<IDOBounds*>(this);
    if (id == IDOEncloseBounds::FacetId()) return static_cast<IDOEncloseBounds*>(this);
    if (id == IDOPaint::FacetId()) return static_cast<IDOPaint*>(this);
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOBlend::FacetId()) return static_cast<IDOBlend*>(this);
    if (id == IDOLine::FacetId()) return static_cast<IDOLine*>(this);
    if (id == IDOLineColor::FacetId()) return static_cast<IDOLineColor*>(this);
    return TLabelObject::QueryFacet(id);
}

void TLOLine::AssignProperties(const TDrawObject& source) {
    TLabelObject::AssignProperties(source);
    const auto* other = dynamic_cast<const TLOLine*>(&source);
    if (!other) return;
    SetStart(other->start_);
    SetEnd(other->end_);
    lineColor_->Assign(*other->lineColor_);
    SetLineWidth(other->lineWidth_);
}

// ------------------------------------------------------------------------------ curves

TLOCurve::TLOCurve(TComponent* owner) : TLOLine(owner) {}

void TLOCurve::DeclareProperties(PropertyBuilder<TLOCurve>& p) {
    p.integer("Bulge", &TLOCurve::Bulge, &TLOCurve::SetBulge);
}

void TLOCurve::SetBulge(int value) {
    if (value == bulge_) return;
    Invalidate();
    bulge_ = value;
    centre_ = centreOfRotation();
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

QPoint TLOCurve::MiddlePoint() const {
    const double b = std::clamp(bulge_, -4000, 4000);
    const double dx = double(end_.x()) - start_.x(), dy = double(end_.y()) - start_.y();
    const double d = std::hypot(dx, dy);
    if (d < 0.1) return start_;
    const auto fit = [](double v) { return int(std::clamp(std::trunc(v), -2.0e9, 2.0e9)); };
    return {fit(start_.x() + dx / 2 + dy * b / d), fit(start_.y() + dy / 2 - dx * b / d)};
}

void TLOCurve::SetBulgeThrough(QPoint p) {
    SetBulge(SignedBulge(start_, p, end_));
}

std::vector<QPoint> TLOCurve::CentreLine() const {
    const QPoint s = nearPoint(start_), e = nearPoint(end_), m = nearPoint(MiddlePoint());
    return bulge_ > 0 ? ThinArcPolyline(s, m, e) : ThinArcPolyline(e, m, s);
}

QPoint TLOCurve::centreOfRotation() const {
    return rectCentre(GetBounds());
}

void TLOCurve::SetEnclosingSize(int width, int height) {
    // Both spans scale with the bounds; a box without width or height gives no ratio, and
    // that span stays.
    const TRect b = GetBounds();
    const std::int64_t bw = std::int64_t(b.Right) - b.Left, bh = std::int64_t(b.Bottom) - b.Top;
    QPoint s = start_, e = end_;
    const auto scale = [](int from, int to, int want, std::int64_t box, bool x, QPoint& ps,
                          QPoint& pe) {
        if (box <= 0 || box > INT32_MAX) return;
        const std::int64_t span = std::abs(std::int64_t(to) - from);
        if (span > INT32_MAX) return;
        const int scaled = std::max(0, platform::mulDiv(int(span), want, int(box)));
        QPoint& larger = to >= from ? pe : ps;
        const int smaller = std::min(from, to);
        if (x)
            larger.setX(platform::wrapSum(smaller, scaled));
        else
            larger.setY(platform::wrapSum(smaller, scaled));
    };
    scale(start_.x(), end_.x(), width, bw, true, s, e);
    scale(start_.y(), end_.y(), height, bh, false, s, e);
    SetStart(s);
    SetEnd(e);
}

void* TLOCurve::QueryFacet(const QUuid& id) {
    if (id == IDOCurve::FacetId()) return static_cast<IDOCurve*>(this);
    return TLOLine::QueryFacet(id);
}

void TLOCurve::AssignProperties(const TDrawObject& source) {
    TLOLine::AssignProperties(source);
    if (const auto* other = dynamic_cast<const TLOCurve*>(&source)) SetBulge(other->bulge_);
}

// ---------------------------------------------------------------------- decorated lines

TLODecoLine::TLODecoLine(TComponent* owner)
    : TLOLine(owner), image_(std::make_unique<TPictureEx>()) {
    image_->Notify().AddListener(&Listener());
}

TLODecoLine::~TLODecoLine() {
    image_->Notify().RemoveListener(&Listener());
}

void TLODecoLine::DeclareProperties(PropertyBuilder<TLODecoLine>& p) {
    p.persistent("Image", &TLODecoLine::Image);
}

void TLODecoLine::SetLineWidth(int width) {
    TLOLine::SetLineWidth(std::max(width, 1));
}

int TLODecoLine::CopyCount() const {
    if (image_->Empty() || lineWidth_ <= 0) return 0;
    const double length = std::hypot(double(start_.x()) - end_.x(), double(start_.y()) - end_.y());
    const std::int64_t l = std::llround(std::min(length, 4.0e9));
    const std::int64_t pw = image_->Width(), ph = image_->Height();
    if (l <= 0 || pw <= 0 || ph <= 0) return 0;
    // Each copy keeps at least one unit of the line.
    const std::int64_t n = (l * ph) / (pw * std::int64_t(lineWidth_));
    return int(std::clamp<std::int64_t>(n, 1, std::min<std::int64_t>(l, INT32_MAX)));
}

std::array<QPointF, 4> TLODecoLine::Band() const {
    const QPointF s(start_), e(end_);
    const QPointF d = e - s;
    const double len = std::hypot(d.x(), d.y());
    const double half = (double(lineWidth_) + 4) / 2;
    const QPointF n = len > 0 ? QPointF(-d.y() / len, d.x() / len) * half : QPointF(0, half);
    return {s - n, e - n, e + n, s + n};
}

const QImage& TLODecoLine::opaquePicture() {
    if (opaque_.isNull() && !image_->Empty()) {
        QImage picture = image_->Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32);
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(0xFFFFFFFF);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(flat.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // Transparent parts become white; the picture is drawn as it is elsewhere.
                const int a = qAlpha(from[x]);
                const auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                to[x] = qRgb(mix(qRed(from[x])), mix(qGreen(from[x])), mix(qBlue(from[x])));
            }
        }
        opaque_ = flat;
    }
    return opaque_;
}

void TLODecoLine::Paint() {
    // The strip of copies is not built as a bitmap of the line's logical size (a stored
    // length could ask for gigabytes): every device pixel of the band within the clip box
    // looks its colour up in the copy it falls on. The band is the segment widened by
    // width + 4 with flat ends; the strip, `width` high, is stretched over it.
    const int n = CopyCount();
    if (n == 0) return;
    const QImage& picture = opaquePicture();
    if (picture.isNull()) return;
    TCanvas& canvas = Canvas();
    const std::array<QPointF, 4> band = Band();
    const auto toDev = [&canvas](QPointF p) {
        const platform::Mapping& m = canvas.mapping();
        const bool text = m.mode == platform::MapMode::Text;
        const double sx = text ? 1.0 : double(m.viewportExtent.width()) / m.windowExtent.width();
        const double sy = text ? 1.0 : double(m.viewportExtent.height()) / m.windowExtent.height();
        return QPointF((p.x() - m.windowOrigin.x()) * sx + m.viewportOrigin.x(),
                       (p.y() - m.windowOrigin.y()) * sy + m.viewportOrigin.y());
    };
    std::array<QPointF, 4> dev;
    for (int i = 0; i < 4; ++i) dev[size_t(i)] = toDev(band[size_t(i)]);
    double x0 = dev[0].x(), x1 = x0, y0 = dev[0].y(), y1 = y0;
    for (const QPointF& p : dev) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // Only the part of the band on the picture is visited, however long the line is.
    const QRect page = canvas.image().rect();
    const auto clampTo = [](double v, int lo, int hi) {
        return int(std::clamp(v, double(lo), double(hi)));
    };
    const QRect area(QPoint(clampTo(std::floor(x0), page.left(), page.right() + 1),
                            clampTo(std::floor(y0), page.top(), page.bottom() + 1)),
                     QPoint(clampTo(std::ceil(x1), page.left() - 1, page.right()),
                            clampTo(std::ceil(y1), page.top() - 1, page.bottom())));
    if (area.isEmpty()) return;
    QRegion visible(area);
    if (canvas.hasClip()) visible &= *canvas.clipRegion();
    if (visible.isEmpty()) return;
    // Device point -> strip coordinates (u along the line, v across), an affine map.
    const QPointF o = dev[0], ax = dev[1] - dev[0], ay = dev[3] - dev[0];
    const double det = ax.x() * ay.y() - ax.y() * ay.x();
    if (std::abs(det) < 1e-9) return;
    const double length = std::hypot(double(start_.x()) - end_.x(), double(start_.y()) - end_.y());
    const int pw = picture.width(), ph = picture.height();
    QImage& target = canvas.image();
    for (const QRect& r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPointF q = QPointF(x + 0.5, y + 0.5) - o;
                const double s = (q.x() * ay.y() - q.y() * ay.x()) / det;  // 0..1 along
                const double t = (ax.x() * q.y() - ax.y() * q.x()) / det;  // 0..1 across
                if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
                const double u = s * length;
                const double v = t * lineWidth_;  // the strip is stretched over the band
                const int copy = std::min(n - 1, int(u * n / length));
                const double from = length * copy / n, to = length * (copy + 1) / n;
                const int px = std::clamp(int((u - from) / (to - from) * pw), 0, pw - 1);
                const int py = std::clamp(int(v / lineWidth_ * ph), 0, ph - 1);
                const QRgb colour = reinterpret_cast<const QRgb*>(picture.constScanLine(py))[px];
                // The key colour of decorations is see-through.
                if ((colour & 0xFFFFFF) == kDecorationKey) continue;
                line[x] = colour;
            }
        }
    }
}

void TLODecoLine::DrawOutline(TCanvas& canvas) {
    const std::array<QPointF, 4> band = Band();
    std::vector<QPoint> pts;
    for (const QPointF& p : band) pts.push_back(p.toPoint());
    canvas.polygon(pts);
}

void TLODecoLine::Notify(TPersistent* sender, const QUuid& aspect) {
    if (aspect == asChanged && sender == image_.get()) {
        opaque_ = QImage();
        Changed();
        Invalidate();
    }
    TLOLine::Notify(sender, aspect);
}

void TLODecoLine::AssignProperties(const TDrawObject& source) {
    TLOLine::AssignProperties(source);
    if (const auto* other = dynamic_cast<const TLODecoLine*>(&source))
        image_->Assign(*other->image_);
}

// -------------------------------------------------------------------------- rectangles

TLORect::TLORect(TComponent* owner)
    : TLORectBase(owner),
      frameColor_(std::make_unique<TColorSpec>()),
      fillColor_(std::make_unique<TColorSpec>()) {
    frameColor_->Notify().AddListener(&Listener());
    fillColor_->Notify().AddListener(&Listener());
}

TLORect::~TLORect() {
    frameColor_->Notify().RemoveListener(&Listener());
    fillColor_->Notify().RemoveListener(&Listener());
}

void TLORect::DeclareProperties(PropertyBuilder<TLORect>& p) {
    p.integer("FrameWidth", &TLORect::FrameWidth, &TLORect::SetFrameWidth);
    p.persistent("FrameColor", &TLORect::FrameColor);
    p.persistent("FillColor", &TLORect::FillColor);
    p.boolean("FillInside", &TLORect::FillInside, &TLORect::SetFillInside);
    p.integer(
        "Angle", [](const TLORect& o) { return o.Angle(); },
        [](TLORect& o, int v) { o.SetAngle(v); });
    p.boolean("RoundRect", &TLORect::RoundRect, &TLORect::SetRoundRect);
}

void TLORect::DefineCustomProperties(TFiler& filer) {
    TLORectBase::DefineCustomProperties(filer);
    // The older name of RoundRect: read, never written.
    filer.DefineValueProperty(
        QStringLiteral("Round"), [this](TReader& r) { SetRoundRect(r.ReadBoolean()); }, {}, false);
}

void TLORect::SetFrameWidth(int value) {
    if (value == frameWidth_) return;
    Invalidate();
    frameWidth_ = value;
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

void TLORect::SetFillInside(bool value) {
    if (value == fillInside_) return;
    fillInside_ = value;
    Changed();
    Invalidate();
}

void TLORect::SetRoundRect(bool value) {
    if (value == roundRect_) return;
    roundRect_ = value;
    discardOutline();
    Changed();
    Invalidate();
}

void TLORect::SetAngle(int degrees) {
    if (degrees == angle_) return;
    Invalidate();
    angle_ = degrees;
    discardOutline();
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

void TLORect::SetLogBounds(const TRect& rect) {
    discardOutline();
    TLORectBase::SetLogBounds(rect);
}

void TLORect::buildOutline(TStroke& outline) const {
    const TRect r = LogBounds();
    if (roundRect_)
        outline.SetRoundRectPath(r, std::min(Width(), Height()) / 3);
    else
        outline.SetRectPath(r);
}

TStroke TLORect::outlineNow() const {
    TStroke outline;
    buildOutline(outline);
    if (angle_ % 360 != 0) {
        TRotator rot;
        rot.SetCenter(rectCentre(LogBounds()));
        rot.SetAngle(angle_);
        rot.TransformStroke(outline);
    }
    return outline;
}

const TStroke& TLORect::Outline() {
    if (outline_.Count() == 0) outline_ = outlineNow();
    return outline_;
}

int TLORect::paintedFrameWidth() const {
    return std::max(frameWidth_, sitePixels(*this, 2, 0));
}

TRect TLORect::GetBounds() const {
    const TStroke outline = outline_.Count() ? outline_ : outlineNow();
    if (frameWidth_ <= 0) return outline.Bounds();
    return widenedBox(strokePath(outline), paintedFrameWidth(), Qt::SquareCap);
}

void TLORect::Paint() {
    TCanvas& canvas = Canvas();
    const TStroke& outline = Outline();
    const TRect r = GetBounds();
    const int F = safeWidth(paintedFrameWidth());
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().polyFillMode = platform::FillRule::Winding;
    if (fillInside_ && frameWidth_ < Width() && frameWidth_ < Height()) {
        platform::CanvasStateKeeper inside(canvas);
        outline.DrawAsPath(canvas);
        canvas.selectClipPath(platform::ClipCombine::And);
        fillColor_->Fill(canvas, r);
    }
    if (frameWidth_ <= 0) return;
    if (roundRect_) {
        canvas.tools().pen = geometricPen(F, PenCap::Square);
        outline.DrawAsPath(canvas);
        canvas.widenPath();
        canvas.selectClipPath(platform::ClipCombine::And);
    } else {
        // A band F wide centred on the edge: the outer rectangle less the inner one.
        const TRect l = LogBounds();
        const int a = F / 2, b = F - F / 2;
        const QPoint centre = rectCentre(l);
        const auto polygonClip = [&](const TRect& rect, platform::ClipCombine mode) {
            const std::array<QPoint, 4> c = turnedCorners(rect, angle_, centre);
            canvas.beginPath();
            canvas.polygon({c.begin(), c.end()});
            canvas.endPath();
            canvas.selectClipPath(mode);
        };
        using platform::wrapSum;
        polygonClip(
            {wrapSum(l.Left, -a), wrapSum(l.Top, -a), wrapSum(l.Right, b), wrapSum(l.Bottom, b)},
            platform::ClipCombine::And);
        polygonClip(
            {wrapSum(l.Left, b), wrapSum(l.Top, b), wrapSum(l.Right, -a), wrapSum(l.Bottom, -a)},
            platform::ClipCombine::Diff);
    }
    frameColor_->Fill(canvas, r);
}

void TLORect::PaintAlphaMask(TAlphaMask& mask) {
    const TStroke& outline = Outline();
    PaintIntoAlphaMask(mask, [&](TCanvas& canvas) {
        canvas.tools().polyFillMode = platform::FillRule::Winding;
        if (fillInside_ && frameWidth_ < Width() && frameWidth_ < Height()) {
            canvas.tools().brush = platform::Brush{platform::BrushStyle::Solid, clWhite, {}};
            outline.DrawAsPath(canvas);
            canvas.fillPath();
        }
        if (frameWidth_ > 0) {
            canvas.tools().pen = geometricPen(safeWidth(frameWidth_), PenCap::Square, clWhite);
            outline.DrawAsPath(canvas);
            canvas.strokePath();
        }
    });
}

int TLORect::HitTest(QPoint logical) {
    const TStroke& outline = Outline();
    const int width = safeWidth(frameWidth_) + sitePixels(*this, 1, 3);
    const bool frameOnly = hollow();
    return HitByDrawing(logical, width,
                        [&](TCanvas& c) {
                            outline.DrawAsPath(c);
                            if (frameOnly)
                                c.strokePath();
                            else
                                c.strokeAndFillPath();
                        })
               ? 1
               : 0;
}

void TLORect::SetEnclosingSize(int width, int height) {
    const TRect r = LogBounds();
    int w = Width(), h = Height();
    if (angle_ % 360 == 0) {
        w = std::max(0, width - frameWidth_);
        h = std::max(0, height - frameWidth_);
    } else {
        // A turned shape scales with its bounds; a box without width or height gives no
        // ratio, and that size stays.
        const TRect b = GetBounds();
        const std::int64_t bw = std::int64_t(b.Right) - b.Left;
        const std::int64_t bh = std::int64_t(b.Bottom) - b.Top;
        if (bw > 0 && bw <= INT32_MAX) w = std::max(0, platform::mulDiv(w, width, int(bw)));
        if (bh > 0 && bh <= INT32_MAX) h = std::max(0, platform::mulDiv(h, height, int(bh)));
    }
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, w), platform::wrapSum(r.Top, h)});
}

void TLORect::DrawOutline(TCanvas& canvas) {
    Outline().Draw(canvas);
}

void TLORect::Notify(TPersistent* sender, const QUuid& aspect) {
    if (aspect == asChanged && (sender == frameColor_.get() || sender == fillColor_.get())) {
        Changed();
        Invalidate();
    }
    TLORectBase::Notify(sender, aspect);
}

void* TLORect::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOBlend::FacetId()) return static_cast<IDOBlend*>(this);
    if (id == IDOLineColor::FacetId()) return static_cast<IDOLineColor*>(this);
    if (id == IDOFillColor::FacetId()) return static_cast<IDOFillColor*>(this);
    return TLORectBase::QueryFacet(id);
}

void TLORect::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLORect*>(&source);
    if (!other) return;
    SetFrameWidth(other->frameWidth_);
    frameColor_->Assign(*other->frameColor_);
    fillColor_->Assign(*other->fillColor_);
    SetFillInside(other->fillInside_);
    SetAngle(other->angle_);
    SetRoundRect(other->roundRect_);
}

// ---------------------------------------------------------------------------- ellipses

TLOCircle::TLOCircle(TComponent* owner) : TLORect(owner) {}

int TLOCircle::paintedFrameWidth() const {
    return FrameWidth();
}

void TLOCircle::buildOutline(TStroke& outline) const {
    outline.SetEllipsePath(LogBounds());
}

void TLOCircle::Paint() {
    TCanvas& canvas = Canvas();
    const TStroke& outline = Outline();
    const TRect r = GetBounds();
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().polyFillMode = platform::FillRule::Winding;
    if (FillInside() && FrameWidth() < Width() && FrameWidth() < Height()) {
        platform::CanvasStateKeeper inside(canvas);
        outline.DrawAsPath(canvas);
        canvas.selectClipPath(platform::ClipCombine::And);
        FillColor()->Fill(canvas, r);
    }
    if (FrameWidth() <= 0) return;
    canvas.tools().pen = geometricPen(safeWidth(FrameWidth()), PenCap::Square);
    outline.DrawAsPath(canvas);
    canvas.widenPath();
    canvas.selectClipPath(platform::ClipCombine::And);
    FrameColor()->Fill(canvas, r);
}

void RegisterShapeClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPersistentClass<TLOLine>();
        RegisterPersistentClass<TLOCurve>();
        RegisterPersistentClass<TLODecoLine>();
        RegisterPersistentClass<TLORect>();
        RegisterPersistentClass<TLOCircle>();
    });
}
