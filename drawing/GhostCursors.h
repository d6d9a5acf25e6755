#pragma once
// The cursors of handles: the standard shapes, plus the rotate cursor, which the
// platform lacks and which is drawn here.

#include <QCursor>

// The shape handles answer for the rotate cursor; a site's widget shows RotateCursor()
// for it.
constexpr Qt::CursorShape kRotateCursor = Qt::BitmapCursor;

// A circular arrow, drawn once.
const QCursor& RotateCursor();
// The cursor a widget shows for a handle's shape.
QCursor CursorFor(Qt::CursorShape shape);
