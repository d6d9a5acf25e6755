/*
 * Draws the rotate cursor once and picks between it and the platform's standard cursor shapes.
 */
#include "drawing/GhostCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QCursor drawRotateCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Three quarters of a circle with an arrow head at its end, in black edged with white.
    QPainterPath arc;
    arc.arcMoveTo(6, 6, 20, 20, 90);
    arc.arcTo(6, 6, 20, 20, 90, 270);
    QPainterPath head;
    head.moveTo(16, 1);
    head.lineTo(23, 6);
    head.lineTo(16, 11);
    head.closeSubpath();
    // Each path is stroked twice, wide white first and narrow black on top, so a white rim
    // surrounds the black shape on any background.
    for (const auto& [colour, width] : {std::pair{Qt::white, 5.0}, std::pair{Qt::black, 2.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setBrush(colour);
        p.drawPath(head);
    }
    p.end();
    // The hot spot is at the pixmap's centre, which is the middle of the arc's circle.
    return QCursor(pixmap, 16, 16);
}

}  // namespace

const QCursor& RotateCursor() {
    static const QCursor cursor = drawRotateCursor();
    return cursor;
}

QCursor CursorFor(Qt::CursorShape shape) {
    // kRotateCursor is Qt::BitmapCursor, which has no standard image, so the drawn cursor replaces
    // it.
    return shape == kRotateCursor ? RotateCursor() : QCursor(shape);
}
