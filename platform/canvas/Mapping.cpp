/*
 * Converts points, rectangles and lengths between logical and device coordinates using a Mapping's
 * window and viewport origins and extents. In Text mode this is a plain shift by the origins.
 * Other modes also scale each axis by viewport extent over window extent, using 64-bit products.
 */
#include "platform/canvas/Mapping.h"

#include "platform/IntMath.h"

namespace platform {
namespace {
// Shifts v from one origin to the other and scales it by toExt/fromExt, so fromExt must be
// nonzero. For example, v=200 with fromOrigin 0, fromExt 1000, toExt 500 and toOrigin 10 gives 100
// + 10 = 110.
int convert(int v, int fromOrigin, int toOrigin, int fromExt, int toExt) {
    return int(roundDiv(std::int64_t(v - fromOrigin) * toExt, fromExt) + toOrigin);
}
// Negative extents can swap the corners, so min and max put them back in order before QRect's
// inclusive right and bottom are formed.
QRect fromCorners(QPoint a, QPoint b) {
    // Rectangles are right/bottom exclusive: keep them so after conversion.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}
}  // namespace

QPoint Mapping::toDevice(QPoint p) const {
    if (mode == MapMode::Text) return p - windowOrigin + viewportOrigin;
    return {convert(p.x(), windowOrigin.x(), viewportOrigin.x(), windowExtent.width(),
                    viewportExtent.width()),
            convert(p.y(), windowOrigin.y(), viewportOrigin.y(), windowExtent.height(),
                    viewportExtent.height())};
}

QPoint Mapping::toLogical(QPoint p) const {
    if (mode == MapMode::Text) return p - viewportOrigin + windowOrigin;
    return {convert(p.x(), viewportOrigin.x(), windowOrigin.x(), viewportExtent.width(),
                    windowExtent.width()),
            convert(p.y(), viewportOrigin.y(), windowOrigin.y(), viewportExtent.height(),
                    windowExtent.height())};
}

QRect Mapping::toDevice(const QRect& r) const {
    // Converting the corner past the last pixel keeps sizes exact: a 10-wide rectangle at scale 2
    // comes out 20 wide, not 19.
    return fromCorners(toDevice(r.topLeft()), toDevice(QPoint(r.right() + 1, r.bottom() + 1)));
}

QRect Mapping::toLogical(const QRect& r) const {
    return fromCorners(toLogical(r.topLeft()), toLogical(QPoint(r.right() + 1, r.bottom() + 1)));
}

int Mapping::lengthToDevice(int logical, bool vertical) const {
    if (mode == MapMode::Text) return logical;
    const int from = vertical ? windowExtent.height() : windowExtent.width();
    const int to = vertical ? viewportExtent.height() : viewportExtent.width();
    return int(roundDiv(std::int64_t(logical) * to, from));
}

bool Mapping::setWindowExtent(QSize e) {
    // A zero side would make convert divide by zero. When false is returned, the previous extent
    // stays.
    if (mode == MapMode::Text || e.width() == 0 || e.height() == 0) return false;
    windowExtent = e;
    return true;
}

bool Mapping::setViewportExtent(QSize e) {
    if (mode == MapMode::Text || e.width() == 0 || e.height() == 0) return false;
    viewportExtent = e;
    return true;
}

}  // namespace platform
