/*
 * Paints a ruler strip beside the draw site widget in 0.1 mm units. It reads the site's logical
 * size and on-screen size to place the ticks. The constructor fixes the thickness across the
 * strip. paintEvent works out origin, scale and tick spacing again on every repaint, so nothing is
 * cached between paints.
 */
#include "editor/Rulers.h"

#include "drawing/DrawSiteWidget.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kThickness = 20;
}

TRuler::TRuler(Qt::Orientation orientation, TDrawSiteWidget& site, QWidget* parent)
    : QWidget(parent), orientation_(orientation), site_(site) {
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

QSize TRuler::sizeHint() const {
    return {kThickness, kThickness};
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::WindowText));
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    p.drawLine(horizontal ? QLine(0, height() - 1, width(), height() - 1)
                          : QLine(width() - 1, 0, width() - 1, height()));

    const TDrawSite& site = site_.Site();
    const int logical = horizontal ? site.LogWidth() : site.LogHeight();
    const int pixels = horizontal ? site_.width() : site_.height();
    // A site with no logical extent or no pixels gives no scale, so only the background and the
    // base line are drawn.
    if (logical <= 0 || pixels <= 0) return;
    // Where the site's origin lies on this ruler, and widget pixels per 0.1 mm.
    const QPoint origin = site_.mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    const double start = horizontal ? origin.x() : origin.y();
    // Example: a site 500 pixels wide showing 2000 units gives 0.25 px per unit. Ten units then
    // span 2.5 px, which is under 3, so the step grows to 50 and ticks fall every 5 mm.
    const double perUnit = double(pixels) / logical;
    // Ticks every millimetre when they are at least 3 pixels apart, else every 5 or 10.
    int step = 10;
    while (step * perUnit < 3 && step < 1000) step *= step == 10 ? 5 : 2;
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (int u = 0; u <= logical; u += step) {
        const int at = int(std::lround(start + u * perUnit));
        // Positions left of the ruler are skipped; positions only grow with u, so the first one
        // past the far end ends the loop.
        if (at < 0) continue;
        if (at > length) break;
        // Multiples of 100 units (1 cm) get an almost full-height tick and a number, multiples of
        // 50 a half-height tick, and the rest a quarter-height tick.
        const bool cm = u % 100 == 0;
        const int tick = cm ? kThickness - 2 : (u % 50 == 0 ? kThickness / 2 : kThickness / 4);
        if (horizontal) {
            p.drawLine(at, height() - tick, at, height() - 1);
            if (cm) p.drawText(at + 2, 9, QString::number(u / 100));
        } else {
            p.drawLine(width() - tick, at, width() - 1, at);
            if (cm) p.drawText(1, at + 10, QString::number(u / 100));
        }
    }
}
