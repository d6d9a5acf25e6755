/*
 * Works out the rectangles of a label face and draws or clips them. FaceRect is the trimmed face,
 * and OuterRect grows it by the margin. The hole is centred in the face from CutCenterWidth and
 * CutCenterHeight, and the hole outline shrinks that hole by the same margin. The drawing methods
 * share drawKind and drawHoleShape and can shift everything so the outer rectangle starts at the
 * origin. Region builds the same shapes as a device-space region, and rectangle arithmetic runs in
 * 64 bits, saturated back to 32.
 */
#include "imaging/FaceInfo.h"

#include "platform/IntMath.h"
#include "platform/canvas/Shapes.h"

#include <algorithm>
#include <cmath>

QStringList FaceShapeNames() {
    return QStringLiteral("角ラベル,CDラベル,丸ラベル,角丸ラベル,名刺CDラベル,樽CDラベル")
        .split(u',');
}

namespace {
// In 64 bits, saturated: margins and rectangles come from stored values.
using platform::clamp32;
using Wide = std::int64_t;
// A negative d shrinks the rectangle, as the hole outline and SetFromOuterRect use it.
TRect inflated(const TRect& r, Wide d) {
    return {clamp32(r.Left - d), clamp32(r.Top - d), clamp32(r.Right + d), clamp32(r.Bottom + d)};
}
TRect moved(const TRect& r, QPoint by) {
    return {clamp32(Wide(r.Left) - by.x()), clamp32(Wide(r.Top) - by.y()),
            clamp32(Wide(r.Right) - by.x()), clamp32(Wide(r.Bottom) - by.y())};
}
// The geometry takes the margin at most this far either way (about 1.7 km in 0.1 mm
// units): what a damaged catalogue stores beyond it draws nothing sensible.
constexpr Wide kMaxMargin = 1 << 24;
Wide marginOf(const TFaceInfo& f) {
    return std::clamp<Wide>(f.FaceMargin, -kMaxMargin, kMaxMargin);
}

}  // namespace

TRect TFaceInfo::OuterRect() const {
    return inflated(FaceRect, marginOf(*this));
}

TRect TFaceInfo::HoleRect() const {
    // Centres the cut in the face: face 0..1000 and cut width 400 give left 300 and right 700.
    const Wide l = FaceRect.Left + (Wide(FaceRect.Right) - FaceRect.Left - CutCenterWidth) / 2;
    const Wide t = FaceRect.Top + (Wide(FaceRect.Bottom) - FaceRect.Top - CutCenterHeight) / 2;
    return {clamp32(l), clamp32(t), clamp32(l + CutCenterWidth), clamp32(t + CutCenterHeight)};
}

TRect TFaceInfo::HoleOutlineRect() const {
    // With margin 20, a hole of 300..700 becomes 320..680.
    return inflated(HoleRect(), -marginOf(*this));
}

void TFaceInfo::SetFromOuterRect(const TRect& outer) {
    // This is the inverse of OuterRect for the current margin, so FaceMargin must be set before
    // calling it.
    FaceRect = inflated(outer, -marginOf(*this));
}

void TFaceInfo::SetFromOldFaceType(int type) {
    switch (type) {
        case 0:
            FaceShape = fsRect;
            FacePurpose.clear();
            break;
        case 1:
            FaceShape = fsDoughnut;
            FacePurpose = QStringLiteral("CD");
            break;
        case 2:
            FaceShape = fsRect;
            FacePurpose = QStringLiteral("CDCover");
            break;
        case 3:
            FaceShape = fsRect;
            FacePurpose = QStringLiteral("CDCaseTray");
            break;
        // Types 4 and 5 map to the same shape; unknown types leave both fields as they were.
        case 4:
        case 5:
            FaceShape = fsRect;
            FacePurpose = QStringLiteral("MOSquare");
            break;
        case 6:
            FaceShape = fsEllipse;
            FacePurpose.clear();
            break;
        case 7:
            FaceShape = fsRoundRect;
            FacePurpose.clear();
            break;
        default:
            break;
    }
}

TStroke BarrelOutline(const TRect& r) {
    TStroke s;
    const double a = double(std::int64_t(r.Right) - r.Left),
                 b = double(std::int64_t(r.Bottom) - r.Top);
    const double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
    if (a > b) {
        // This is the distance from the centre to where the end arcs meet the long edges. A 100 by
        // 60 rectangle with left 0 gives f = 40, so the arcs end at x 10 and 90.
        const double f = std::sqrt(std::fabs(b * b / 4 - a * a / 4));
        const int x0 = roundHalfAway(cx - f), x1 = roundHalfAway(cx + f), mid = roundHalfAway(cy);
        s.AppendThreePointArc({x0, r.Bottom}, {r.Left, mid}, {x0, r.Top});
        const int join = s.Count();
        s.AppendThreePointArc({x1, r.Top}, {r.Right, mid}, {x1, r.Bottom});
        // The second arc's first point becomes a line-to, joining the two arcs with a straight
        // edge. The check covers an arc that added no points.
        if (join < s.Count()) s.SetType(join, ptLineTo);
    } else {
        const double f = std::sqrt(std::fabs(a * a / 4 - b * b / 4));
        const int y0 = roundHalfAway(cy - f), y1 = roundHalfAway(cy + f), mid = roundHalfAway(cx);
        s.AppendThreePointArc({r.Left, y0}, {mid, r.Top}, {r.Right, y0});
        const int join = s.Count();
        s.AppendThreePointArc({r.Right, y1}, {mid, r.Bottom}, {r.Left, y1});
        if (join < s.Count()) s.SetType(join, ptLineTo);
    }
    return s;
}

void TFaceInfo::drawKind(platform::Canvas& c, const TRect& r) const {
    switch (FaceShape) {
        case fsRect:
            c.rectangle(r);
            break;
        case fsDoughnut:
        case fsEllipse:
            c.ellipse(r);
            break;
        case fsRoundRect:
        case fsRectCD:
            c.roundRect(r, RoundSize, RoundSize);
            break;
        case fsBarrelCD:
            BarrelOutline(r).DrawAsPath(c);
            c.strokeAndFillPath();
            break;
    }
}

void TFaceInfo::drawHoleShape(platform::Canvas& c, const TRect& r) const {
    if (CenterShape == csBarrel) {
        BarrelOutline(r).DrawAsPath(c);
        c.strokeAndFillPath();
    } else {
        c.ellipse(r);
    }
}

void TFaceInfo::DrawOutline(platform::Canvas& c, bool relative, bool cross) const {
    const TRect outer = OuterRect();
    // Relative drawing moves the outer rectangle's top-left to (0, 0), and every shape is shifted
    // by the same amount.
    const QPoint shift = relative ? QPoint(outer.Left, outer.Top) : QPoint(0, 0);
    drawKind(c, moved(outer, shift));
    const TRect hole = moved(HoleOutlineRect(), shift);
    if (HasHole()) drawHoleShape(c, hole);
    if (cross) {
        // The cross reaches 50 units each way from its centre. It is centred on the hole when
        // there is one, otherwise on the outer shape.
        const TRect centreOf = HasHole() ? hole : moved(outer, shift);
        const Wide x = (Wide(centreOf.Left) + centreOf.Right) / 2,
                   y = (Wide(centreOf.Top) + centreOf.Bottom) / 2;
        c.moveTo({clamp32(x), clamp32(y - 50)});
        c.lineTo({clamp32(x), clamp32(y + 50)});
        c.moveTo({clamp32(x - 50), clamp32(y)});
        c.lineTo({clamp32(x + 50), clamp32(y)});
    }
}

void TFaceInfo::DrawTrimLine(platform::Canvas& c, bool relative) const {
    // With no margin the trim line would coincide with the outline, so nothing is drawn.
    if (FaceMargin == 0) return;
    const TRect outer = OuterRect();
    const QPoint shift = relative ? QPoint(outer.Left, outer.Top) : QPoint(0, 0);
    drawKind(c, moved(FaceRect, shift));
    if (HasHole()) drawHoleShape(c, moved(HoleRect(), shift));
}

void TFaceInfo::DrawHole(platform::Canvas& c, bool relative) const {
    if (!HasHole()) return;
    const TRect outer = OuterRect();
    const QPoint shift = relative ? QPoint(outer.Left, outer.Top) : QPoint(0, 0);
    drawHoleShape(c, moved(HoleOutlineRect(), shift));
}

namespace {
std::vector<QPoint> flatPoints(const TStroke& s, const platform::Mapping& map) {
    std::vector<QPoint> pts;
    for (const TFlatFigure& f : s.Flatten(map))
        pts.insert(pts.end(), f.points.begin(), f.points.end());
    return pts;
}
}  // namespace

QRegion TFaceInfo::Region(const platform::Canvas* canvas, bool withHole) const {
    const platform::Mapping map = canvas ? canvas->mapping() : platform::Mapping{};
    auto shapeRegion = [&](const TRect& logical, TFaceShape kind) -> QRegion {
        const TRect d = canvas ? canvas->toDevice(logical) : logical;
        if (d.IsEmpty()) return {};
        switch (kind) {
            case fsBarrelCD:
                // The barrel is built from the logical rectangle and flattened through the
                // mapping. The other shapes start from the device rectangle instead.
                return platform::regionFromPolygons({flatPoints(BarrelOutline(logical), map)},
                                                    platform::FillRule::Alternate);
            case fsDoughnut:
            case fsEllipse:
                return platform::regionFromPolygons(
                    {platform::ellipsePolygon(d.Left, d.Top, d.Right, d.Bottom)},
                    platform::FillRule::Alternate);
            case fsRoundRect:
            case fsRectCD: {
                // The corner size converted as a vector.
                const int corner = std::abs(
                    (map.toDevice(QPoint(RoundSize, RoundSize)) - map.toDevice(QPoint(0, 0))).x());
                TStroke rr;
                rr.SetRoundRectPath(d, corner);
                // The path is already in device units, so it is flattened with a
                // default-constructed mapping.
                return platform::regionFromPolygons({flatPoints(rr, platform::Mapping{})},
                                                    platform::FillRule::Alternate);
            }
            case fsRect:
                break;
        }
        return QRegion(d.toQRect());
    };
    QRegion rgn = shapeRegion(OuterRect(), FaceShape);
    if (withHole && HasHole())
        rgn = rgn.subtracted(
            shapeRegion(HoleOutlineRect(), CenterShape == csBarrel ? fsBarrelCD : fsEllipse));
    return rgn;
}
