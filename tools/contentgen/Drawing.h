#pragma once
// The pictures of the shipped content, drawn by code: figure outlines, frames, tileable
// backgrounds, clip art and panels, decorative glyphs. Every function is deterministic.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QStringList>

namespace contentgen {

// "RRGGBB" → colour; raises std::runtime_error for anything else.
QColor colour(const QString& hex);

// A figure outline in `box`: circle, square, roundrect, triangle, diamond, hexagon,
// star N, heart, flower N, leaf, moon, drop, cloud, tree, balloon, thought, shout.
// Raises for an unknown name.
QPainterPath figurePath(const QString& shape, int count, const QRectF& box);

// Grey-level mask: white inside the path, black outside; `blur` softens the edge.
QImage figureMask(const QPainterPath& path, QSize size, int blur);
// The preview: the figure in `fill` on white.
QImage figurePreview(const QPainterPath& path, QSize size, const QColor& fill);

// Frame pictures (0xF0F0F0 where the photo shows, 0x607090 outside the outline):
//   border COLOUR, double COLOUR, cutout SHAPE COLOUR, oval COLOUR; vignette SHAPE gives a
//   grey-level mask instead (white keeps the photo).
QImage framePicture(const QString& kind, const QStringList& args, QSize size);
// The shadow mask of a frame picture: white where the frame is solid, blurred.
QImage frameShadow(const QImage& frame);

// A tileable background: check C1 C2 N, stripe C1 C2 W, diagonal C1 C2 W, dots C1 C2 R,
// gingham C1 C2 N, gradient C1 C2, grain C, seigaiha C1 C2, asanoha C1 C2, kikko C1 C2,
// shippo C1 C2.
QImage background(const QString& kind, const QStringList& args, QSize size);

// Clip art on the key colour 0xF0F0F0 (sun, flower, tree, house, cake, heart, star,
// balloons) and panels (sky, sea, night, field).
QImage illustration(const QString& name, QSize size);

// A decorated glyph `ch` in style `style` (outline, gradient, shadow, stripe) on the key
// colour, `height` pixels tall, in `family`.
QImage decoratedGlyph(QChar ch, const QString& style, const QString& family, const QColor& a,
                      const QColor& b, int height);

// A painted "photo" for the sample albums: a landscape of sky, hills and sun.
QImage paintedPhoto(int seed, QSize size);

}  // namespace contentgen

namespace contentgen {

// A paper group's picture, `size` square on white: a sheet of `width` × `height` (any
// unit) with a shadow and a pattern: text (lines), postcard (stamp box and address
// lines), photo (a landscape filling the sheet), album ACROSS DOWN (photo slots beside a
// binding margin), poster (a landscape with a white border).
QImage paperGroupPicture(int width, int height, const QString& pattern, const QStringList& args,
                         int size);

}  // namespace contentgen
