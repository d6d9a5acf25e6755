/*
 * Straight lines and arcs between two end points. Each end-point change first invalidates the old
 * area, then recomputes the rotation centre, updates the site's bounds, marks the object changed
 * and invalidates the new area. Painting strokes the centre line, widens that stroke into a clip
 * path and fills the clip with the colour spec. Curves add a bulge that moves the arc's middle
 * point off the chord; they replace the centre line, the rotation centre and the resizing rule.
 */
#include "objects/ShapeLines.h"

#include "document/stream/PropertyBuilder.h"
#include "drawing/ObjectSite.h"
#include "drawing/Transformer.h"
#include "imaging/Arcs.h"
#include "objects/ShapeSupport.h"
#include "platform/IntMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

VELLUMO_DEFINE_PERSISTENT(TLOLine)
VELLUMO_DEFINE_PERSISTENT(TLOCurve)

using namespace shapes;

// ------------------------------------------------------------------------------- lines

TLOLine::TLOLine(TComponent* owner)
    : TLabelObject(owner), lineColor_(std::make_unique<TColorSpec>()) {
    // The listener carries colour-spec changes to Notify; the destructor removes it again.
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
    // Angle is derived from the end points, so it is offered as a property but not stored.
    p.integer(
         "Angle", [](const TLOLine& o) { return o.Angle(); },
         [](TLOLine& o, int v) { o.SetAngle(v); })
        .stored(false);
}

void TLOLine::endPointsChanged() {
    // centreOfRotation is virtual, so a curve gets the centre of its bounds here.
    centre_ = centreOfRotation();
    geometryChanged();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Changed();
    Invalidate();
}

void TLOLine::geometryChanged() {}

QPoint TLOLine::centreOfRotation() const {
    // 64-bit sums keep large coordinates from overflowing; the +1 rounds halves up: (0,0) to (3,5)
    // gives (2,3).
    return {int((std::int64_t(start_.x()) + end_.x() + 1) / 2),
            int((std::int64_t(start_.y()) + end_.y() + 1) / 2)};
}

void TLOLine::SetStart(QPoint p) {
    if (p == start_) return;
    // The old area is invalidated before the move; endPointsChanged invalidates the new one.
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
    // The width changes the bounds, so the site is told after the change hook runs.
    geometryChanged();
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

int TLOLine::Angle() const {
    // y grows downward, so a line from (0,0) to (0,10) has an angle of 90.
    const double a = std::atan2(double(end_.y()) - start_.y(), double(end_.x()) - start_.x());
    return int(std::lround(a * 180.0 / M_PI));
}

void TLOLine::SetAngle(int degrees) {
    // The line is turned by the difference from its current angle, about the stored centre_, which
    // reflects the last end-point change.
    const int turn = degrees - Angle();
    if (turn == 0) return;
    TRotator rot;
    rot.SetCenter(centre_);
    rot.SetAngle(turn);
    // Both new points are worked out before either is set, because SetStart recomputes centre_.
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
    // The fill covers the clip box joined with the bounds; the widened clip path keeps it to the
    // stroke.
    lineColor_->Fill(canvas, unite(canvas.clipBox(), GetBounds()));
}

void TLOLine::PaintAlphaMask(TAlphaMask& mask) {
    PaintIntoAlphaMask(mask, [this](TCanvas& canvas) {
        canvas.tools().pen = geometricPen(safeWidth(lineWidth_), PenCap::Round, clWhite);
        strokeCentreLine(canvas);
    });
}

int TLOLine::HitTest(QPoint logical) {
    // A margin from sitePixels is added to the pen width, so thin lines can still be hit.
    const int width = safeWidth(lineWidth_) + sitePixels(*this, 1, 3);
    return HitByDrawing(logical, width, [this](TCanvas& c) { strokeCentreLine(c); }) ? 1 : 0;
}

void TLOLine::OffsetBy(int dx, int dy) {
    // A zero shift returns at once, so nothing is repainted or reported.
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
    // The right-hand and lower end points are moved; the others stay. From (100,0) to (0,50), with
    // width 60 and pen 10, the start moves to x = 0 + 50 = 50.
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
    // Only a change of this line's colour is handled here; every notice still goes on to the base
    // class.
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
    // End points, colour and width are set in turn, each through its own setter, so each change is
    // reported.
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

// Unlike end-point changes, geometryChanged is not called here; the centre is recomputed because
// the arc's bounds move with the bulge.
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
    // Offset across the chord by b, along (dy, -dx) / d. From (0,0) to (100,0) with bulge 30 the
    // point is (50, -30).
    const double b = std::clamp(bulge_, -4000, 4000);
    const double dx = double(end_.x()) - start_.x(), dy = double(end_.y()) - start_.y();
    const double d = std::hypot(dx, dy);
    // Points closer than 0.1 give no direction, so the middle point is the start.
    if (d < 0.1) return start_;
    // Results are truncated and clamped to ±2e9, so they fit an int.
    const auto fit = [](double v) { return int(std::clamp(std::trunc(v), -2.0e9, 2.0e9)); };
    return {fit(start_.x() + dx / 2 + dy * b / d), fit(start_.y() + dy / 2 - dx * b / d)};
}

void TLOCurve::SetBulgeThrough(QPoint p) {
    SetBulge(SignedBulge(start_, p, end_));
}

std::vector<QPoint> TLOCurve::CentreLine() const {
    const QPoint s = nearPoint(start_), e = nearPoint(end_), m = nearPoint(MiddlePoint());
    // For a bulge of zero or less the points go in reversed order, end first.
    return bulge_ > 0 ? ThinArcPolyline(s, m, e) : ThinArcPolyline(e, m, s);
}

QPoint TLOCurve::centreOfRotation() const {
    // The centre of the widened bounds, not of the chord.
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
        // An empty or oversized box gives no ratio, and the span stays as it is.
        if (box <= 0 || box > INT32_MAX) return;
        const std::int64_t span = std::abs(std::int64_t(to) - from);
        if (span > INT32_MAX) return;
        // Each span scales by want / box: a span of 100 in bounds 110 wide, set to 220, becomes
        // 200. Only the larger coordinate moves.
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
