/*
 * Paints the generated content pictures with QPainter: figure outlines with their masks and
 * previews, frame pictures and their shadows, tiled backgrounds, small illustrations, decorated
 * letters, painted landscapes and paper-group thumbnails. figurePath turns a shape name into a
 * QPainterPath, which figureMask rasterises as a grey mask and figurePreview as a filled picture;
 * framePicture and illustration reuse it for openings and motifs. Frames paint their opening in
 * kOpening and everything outside the frame in kOutside, and frameShadow finds the frame again by
 * that exact colour. The private helpers regular, heart, cloud and blank are shared by the
 * painters, and each unknown name or bad argument is reported by throwing std::runtime_error.
 */
#include "tools/contentgen/Drawing.h"

#include "imaging/Blur.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace contentgen {

namespace {

// The opening colour: frame openings, illustration backgrounds and glyph backgrounds are filled
// with it.
constexpr QRgb kOpening = 0xFFF0F0F0;
// Fills everything outside a frame; frameShadow compares each pixel against this exact value.
constexpr QRgb kOutside = 0xFF607090;
constexpr double kPi = std::numbers::pi;

// Only builds the exception; callers throw it themselves.
std::runtime_error bad(const QString& what) {
    return std::runtime_error(what.toStdString());
}

// Places points on the ellipse inscribed in box, starting at the top (angle -pi/2) and rotated by
// turn. With innerRatio > 0 the count doubles and odd points sit at that fraction of the radius,
// giving a star: 5 corners with 0.45 give 10 points, every second one at 45% of the radius. The
// polygon is left open, so callers close the subpath.
QPolygonF regular(const QRectF& box, int corners, double innerRatio, double turn) {
    QPolygonF polygon;
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    const int points = innerRatio > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double a = turn + 2 * kPi * i / points - kPi / 2;
        const double r = innerRatio > 0 && i % 2 ? innerRatio : 1.0;
        polygon << QPointF(c.x() + rx * r * std::cos(a), c.y() + ry * r * std::sin(a));
    }
    return polygon;
}

// Two cubic curves run from the bottom point at 95% of the height up to the dip at 28%, one for
// each lobe. The outer control points lie 5% outside the box's sides.
QPainterPath heart(const QRectF& b) {
    QPainterPath p;
    const double w = b.width(), h = b.height(), x = b.left(), y = b.top();
    p.moveTo(x + w / 2, y + h * 0.95);
    p.cubicTo(x - w * 0.05, y + h * 0.55, x + w * 0.05, y + h * 0.05, x + w / 2, y + h * 0.28);
    p.cubicTo(x + w * 0.95, y + h * 0.05, x + w * 1.05, y + h * 0.55, x + w / 2, y + h * 0.95);
    p.closeSubpath();
    return p;
}

// Four overlapping ellipses and a rounded base; winding fill keeps the overlaps filled, and
// simplified() merges them into a single outline.
QPainterPath cloud(const QRectF& b) {
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    const double w = b.width(), h = b.height(), x = b.left(), y = b.top();
    p.addEllipse(QRectF(x, y + h * 0.35, w * 0.4, h * 0.45));
    p.addEllipse(QRectF(x + w * 0.2, y + h * 0.15, w * 0.4, h * 0.5));
    p.addEllipse(QRectF(x + w * 0.45, y + h * 0.2, w * 0.4, h * 0.45));
    p.addEllipse(QRectF(x + w * 0.6, y + h * 0.4, w * 0.4, h * 0.4));
    p.addRoundedRect(QRectF(x + w * 0.15, y + h * 0.5, w * 0.7, h * 0.3), h * 0.1, h * 0.1);
    return p.simplified();
}

QImage blank(QSize size, QRgb fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

}  // namespace

// Expects exactly six hex digits with no '#'. The alpha byte is forced to opaque, so "336699"
// becomes 0xFF336699; five digits, or any character that is not a hex digit, throws.
QColor colour(const QString& hex) {
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) throw bad(QStringLiteral("not a colour: ") + hex);
    return QColor::fromRgb(QRgb(0xFF000000u | v));
}

// count matters only for "star" (points, at least 3) and "flower" (petals, at least 4); every
// other shape ignores it.
QPainterPath figurePath(const QString& shape, int count, const QRectF& box) {
    QPainterPath p;
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    if (shape == u"circle") {
        p.addEllipse(box);
    } else if (shape == u"square") {
        p.addRect(box);
    } else if (shape == u"roundrect") {
        p.addRoundedRect(box, w * 0.18, h * 0.18);
    } else if (shape == u"triangle") {
        p.addPolygon(regular(box, 3, 0, 0));
        p.closeSubpath();
    } else if (shape == u"diamond") {
        p.addPolygon(regular(box, 4, 0, 0));
        p.closeSubpath();
    } else if (shape == u"hexagon") {
        // A turn of pi/6 moves the corners to -60, 0, 60, 120, 180 and 240 degrees, so there are
        // points at left and right and the top and bottom edges are flat.
        p.addPolygon(regular(box, 6, 0, kPi / 6));
        p.closeSubpath();
    } else if (shape == u"star") {
        p.addPolygon(regular(box, std::max(count, 3), 0.45, 0));
        p.closeSubpath();
    } else if (shape == u"heart") {
        p = heart(box);
    } else if (shape == u"flower") {
        const int petals = std::max(count, 4);
        p.setFillRule(Qt::WindingFill);
        const QPointF c = box.center();
        for (int i = 0; i < petals; ++i) {
            const double a = 2 * kPi * i / petals;
            // Petal centres sit 27% of the box size out from the centre, with petal radius 22%, so
            // neighbouring petals overlap; the centre disc fills the gap between them.
            const QPointF centre(c.x() + w * 0.27 * std::cos(a), c.y() + h * 0.27 * std::sin(a));
            p.addEllipse(centre, w * 0.22, h * 0.22);
        }
        p.addEllipse(c, w * 0.2, h * 0.2);
        p = p.simplified();
    } else if (shape == u"leaf") {
        p.moveTo(x + w * 0.1, y + h * 0.9);
        p.cubicTo(x + w * 0.05, y + h * 0.3, x + w * 0.5, y, x + w * 0.95, y + h * 0.05);
        p.cubicTo(x + w, y + h * 0.5, x + w * 0.7, y + h * 0.95, x + w * 0.1, y + h * 0.9);
        p.closeSubpath();
    } else if (shape == u"moon") {
        QPainterPath full, bite;
        full.addEllipse(box);
        // The bite is the same ellipse shifted right by 30% of the width and up by 12% of the
        // height; subtracting it leaves a crescent open to the right.
        bite.addEllipse(box.translated(w * 0.3, -h * 0.12));
        p = full.subtracted(bite);
    } else if (shape == u"drop") {
        p.moveTo(x + w / 2, y);
        p.cubicTo(x + w * 0.55, y + h * 0.3, x + w * 0.95, y + h * 0.5, x + w * 0.9, y + h * 0.7);
        p.cubicTo(x + w * 0.85, y + h * 1.02, x + w * 0.15, y + h * 1.02, x + w * 0.1, y + h * 0.7);
        p.cubicTo(x + w * 0.05, y + h * 0.5, x + w * 0.45, y + h * 0.3, x + w / 2, y);
        p.closeSubpath();
    } else if (shape == u"cloud") {
        p = cloud(box);
    } else if (shape == u"tree") {
        p.setFillRule(Qt::WindingFill);
        p.addEllipse(QRectF(x + w * 0.15, y, w * 0.7, h * 0.7));
        p.addRect(QRectF(x + w * 0.43, y + h * 0.6, w * 0.14, h * 0.4));
        p = p.simplified();
    } else if (shape == u"balloon") {
        p.setFillRule(Qt::WindingFill);
        p.addRoundedRect(QRectF(x, y + h * 0.1, w, h * 0.6), w * 0.15, h * 0.15);
        QPolygonF tail;
        tail << QPointF(x + w * 0.25, y + h * 0.65) << QPointF(x + w * 0.15, y + h * 0.95)
             << QPointF(x + w * 0.45, y + h * 0.65);
        p.addPolygon(tail);
        p = p.simplified();
    } else if (shape == u"thought") {
        p.setFillRule(Qt::WindingFill);
        // The cloud takes the top 80% of the box, and two shrinking bubbles trail down and to the
        // left below it.
        p.addPath(cloud(QRectF(x, y, w, h * 0.8)));
        p.addEllipse(QRectF(x + w * 0.18, y + h * 0.78, w * 0.1, h * 0.1));
        p.addEllipse(QRectF(x + w * 0.08, y + h * 0.9, w * 0.06, h * 0.06));
        p = p.simplified();
    } else if (shape == u"shout") {
        // A 14-point star with its inner points at 72% of the radius gives a jagged burst,
        // squeezed into the middle 90% of the height.
        p.addPolygon(regular(QRectF(x, y + h * 0.05, w, h * 0.9), 14, 0.72, 0.1));
        p.closeSubpath();
    } else {
        throw bad(QStringLiteral("unknown shape: ") + shape);
    }
    return p;
}

// White on black in 8-bit grey. The painter is scoped so that it has finished before Blur changes
// the pixels; with blur 0 the edge stays hard but antialiased.
QImage figureMask(const QPainterPath& path, QSize size, int blur) {
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(0);
    {
        QPainter p(&grey);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(path);
    }
    if (blur > 0) Blur(grey, grey.rect(), blur, blur);
    return grey;
}

QImage figurePreview(const QPainterPath& path, QSize size, const QColor& fill) {
    QImage image = blank(size, 0xFFFFFFFF);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline uses the fill darkened by a factor of 1.4, two pixels wide, so the shape stays
    // visible against the white background.
    p.setPen(QPen(fill.darker(140), 2));
    p.setBrush(fill);
    p.drawPath(path);
    return image;
}

QImage framePicture(const QString& kind, const QStringList& args, QSize size) {
    // side is the shorter image side; insets, bands and blur radii below are fractions of it, so
    // frames keep their proportions on non-square images.
    const QRectF all(0, 0, size.width(), size.height());
    const double side = std::min(size.width(), size.height());
    if (kind == u"vignette") {
        QImage grey(size, QImage::Format_Grayscale8);
        grey.fill(0);
        {
            QPainter p(&grey);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // For a 400 by 300 image side is 300, so the bright area is inset by 42 pixels and
            // then blurred with radius 30 into a soft edge.
            const QRectF inner = all.adjusted(side * 0.14, side * 0.14, -side * 0.14, -side * 0.14);
            if (args.value(0) == u"rect")
                p.drawRoundedRect(inner, side * 0.05, side * 0.05);
            else
                p.drawEllipse(inner);
        }
        const int radius = int(side * 0.1);
        Blur(grey, grey.rect(), radius, radius);
        // The vignette is a grey mask returned as RGB32 and never uses kOutside or kOpening.
        return grey.convertToFormat(QImage::Format_RGB32);
    }
    QImage image = blank(size, kOutside);
    QPainter p(&image);
    // Key colours must stay exact: no smoothing where they meet the frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    if (kind == u"border" || kind == u"double") {
        const QColor c = colour(args.value(0));
        p.fillRect(all, c);
        // Concentric fills each cover the last: for side 300 the band is 24, so the lighter ring
        // runs from 8.4 to 15.6 pixels in, the frame colour from there to 24, and the opening
        // fills the rest. "double" adds a white line at 24, a frame ring at 31.2 and puts the
        // opening at 38.4.
        const double band = side * 0.08;
        p.fillRect(all.adjusted(band * 0.35, band * 0.35, -band * 0.35, -band * 0.35),
                   c.lighter(130));
        p.fillRect(all.adjusted(band * 0.65, band * 0.65, -band * 0.65, -band * 0.65), c);
        if (kind == u"double") {
            p.fillRect(all.adjusted(band, band, -band, -band), QColor(0xFFFFFFFF));
            p.fillRect(all.adjusted(band * 1.3, band * 1.3, -band * 1.3, -band * 1.3), c);
            p.fillRect(all.adjusted(band * 1.6, band * 1.6, -band * 1.6, -band * 1.6),
                       QColor(kOpening));
        } else {
            p.fillRect(all.adjusted(band, band, -band, -band), QColor(kOpening));
        }
    } else if (kind == u"cutout") {
        // For "cutout" the first argument is the shape of the opening and the second the card
        // colour.
        const QColor c = colour(args.value(1));
        p.fillRect(all, c);
        // A light pattern of dots on the card, then the opening.
        p.setBrush(c.lighter(125));
        // Dots every 16 pixels, each other row shifted by 8, giving a staggered grid.
        for (int y = 0; y < size.height(); y += 16)
            for (int x = (y / 16) % 2 * 8; x < size.width(); x += 16)
                p.drawEllipse(QPointF(x, y), 3, 3);
        const QRectF box = all.adjusted(side * 0.14, side * 0.12, -side * 0.14, -side * 0.12);
        const double s = std::min(box.width(), box.height());
        const QRectF square(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
        const QString shape = args.value(0);
        p.setBrush(QColor(kOpening));
        // Circles, hearts and stars get the largest centred square so they keep their proportions;
        // other shapes stretch to the box. The count of 5 makes a five-pointed star.
        p.drawPath(figurePath(
            shape, 5, shape == u"circle" || shape == u"heart" || shape == u"star" ? square : box));
    } else if (kind == u"oval") {
        const QColor c = colour(args.value(0));
        p.setBrush(c);
        // The ellipse is inset by one pixel, so the corners and edges of the image stay kOutside.
        p.drawEllipse(all.adjusted(1, 1, -1, -1));
        p.setBrush(c.lighter(140));
        p.drawEllipse(all.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
        p.setBrush(c);
        p.drawEllipse(all.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06));
        p.setBrush(QColor(kOpening));
        p.drawEllipse(all.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));
    } else {
        throw bad(QStringLiteral("unknown frame: ") + kind);
    }
    return image;
}

// Reads each pixel as a 32-bit QRgb, so the input must be 32 bits per pixel, as framePicture's
// output is. Pixels exactly equal to kOutside, ignoring alpha, become 0 and all others 255; the
// blur radius is width / 40 and at least 2, so 10 for a 400-pixel frame and 2 for a 60-pixel one.
QImage frameShadow(const QImage& frame) {
    QImage grey(frame.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < frame.width(); ++x)
            out[x] = (in[x] | 0xFF000000u) == kOutside ? 0 : 255;
    }
    const int radius = std::max(2, frame.width() / 40);
    Blur(grey, grey.rect(), radius, radius);
    return grey;
}

QImage background(const QString& kind, const QStringList& args, QSize size) {
    const int w = size.width(), h = size.height();
    QImage image = blank(size, 0xFFFFFFFF);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Pattern sizes must be whole numbers from 1 to 512; anything else throws with the whole
    // argument list.
    const auto number = [&](int i) {
        bool ok = false;
        const int v = args.value(i).toInt(&ok);
        if (!ok || v <= 0 || v > 512) throw bad(QStringLiteral("bad number in ") + args.join(u' '));
        return v;
    };
    const QColor a = colour(args.value(0));
    // Every kind except "grain" needs a second colour.
    const QColor b = kind == u"grain" ? a : colour(args.value(1));
    p.fillRect(image.rect(), a);
    if (kind == u"check") {
        const int n = number(2);
        // Squares of side n on every n-th row; odd rows start at n, so with n 8 row 0 has squares
        // at x 0, 16, 32 and row 8 at 8, 24, 40.
        for (int y = 0; y < h; y += n)
            for (int x = (y / n) % 2 * n; x < w; x += 2 * n) p.fillRect(x, y, n, n, b);
    } else if (kind == u"stripe") {
        const int n = number(2);
        for (int x = 0; x < w; x += 2 * n) p.fillRect(x, 0, n, h, b);
    } else if (kind == u"diagonal") {
        const int n = number(2);
        p.setPen(QPen(b, n, Qt::SolidLine, Qt::FlatCap));
        // Each line rises h + 2n over a run of h + 2n, so all are at 45 degrees and overshoot the
        // top and bottom by n. Lines are spaced 4n apart, and starting at -h lets them also cover
        // the bottom-left corner.
        for (int x = -h; x < w + h; x += 2 * n * 2)
            p.drawLine(QPointF(x, h + n), QPointF(x + h + 2 * n, -n));
    } else if (kind == u"dots") {
        const int r = number(2);
        p.setBrush(b);
        // Dots sit on a grid of a quarter of the width, every other row shifted by half a step.
        // Rows include y == h, and each dot at x 0 is repeated at x == w, so the pattern matches
        // at opposite edges.
        const int step = w / 4;
        for (int y = 0; y <= h; y += step)
            for (int x = (y / step) % 2 * step / 2; x <= w; x += step) {
                p.drawEllipse(QPointF(x, y), r, r);
                if (x == 0) p.drawEllipse(QPointF(w, y), r, r);
            }
    } else if (kind == u"gingham") {
        const int n = number(2);
        QColor half = b;
        // Alpha 120 makes the stripes translucent, so crossings of the vertical and horizontal
        // bands come out darker than either band alone.
        half.setAlpha(120);
        for (int x = 0; x < w; x += 2 * n) p.fillRect(x, 0, n, h, half);
        for (int y = 0; y < h; y += 2 * n) p.fillRect(0, y, w, n, half);
    } else if (kind == u"gradient") {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(image.rect(), g);
    } else if (kind == u"grain") {
        // A fixed pseudo-random sequence: the same paper every build.
        uint32_t state = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A linear congruential step from a fixed seed; the upper bits modulo 17 give an
                // offset d from -8 to 8, added equally to all three channels and clamped to
                // 0..255.
                state = state * 1103515245u + 12345u;
                const int d = int((state >> 16) % 17) - 8;
                image.setPixel(
                    x, y,
                    qRgb(std::clamp(a.red() + d, 0, 255), std::clamp(a.green() + d, 0, 255),
                         std::clamp(a.blue() + d, 0, 255)));
            }
    } else if (kind == u"seigaiha") {
        // Scale circles of radius r = w / 4 are spaced 2r apart on rows r / 2 apart, and odd rows
        // are shifted by r. Four rings alternate b and a with radii r, 0.78r, 0.56r and 0.34r,
        // centred r below the row so each scale rises from beneath the next; rows from -1 cover
        // the top edge.
        const double r = w / 4.0;
        for (int row = -1; row <= int(h / (r / 2)) + 1; ++row) {
            const double cy = row * r / 2;
            const double shift = (row % 2 != 0) ? r : 0;
            for (double cx = -2 * r + shift; cx <= w + 2 * r; cx += 2 * r)
                for (int ring = 0; ring < 4; ++ring) {
                    p.setBrush(ring % 2 ? a : b);
                    const double rr = r * (1.0 - ring * 0.22);
                    p.drawEllipse(QPointF(cx, cy + r), rr, rr);
                }
        }
    } else if (kind == u"asanoha" || kind == u"kikko" || kind == u"shippo") {
        // Cells are half the width wide; "shippo" draws overlapping circles on the grid and at
        // half-cell offsets, "kikko" flat-topped hexagons, and "asanoha" pointed hexagons with
        // spokes from the centre to each corner.
        p.setPen(QPen(b, std::max(1.5, w / 64.0)));
        p.setBrush(Qt::NoBrush);
        const double s = w / 2.0;
        for (double cy = 0; cy <= h; cy += s)
            for (double cx = 0; cx <= w; cx += s) {
                if (kind == u"shippo") {
                    p.drawEllipse(QPointF(cx, cy), s / 2, s / 2);
                    p.drawEllipse(QPointF(cx + s / 2, cy + s / 2), s / 2, s / 2);
                } else if (kind == u"kikko") {
                    p.drawPolygon(regular(QRectF(cx - s / 2, cy - s / 2, s, s), 6, 0, kPi / 6));
                } else {
                    const QPolygonF hex = regular(QRectF(cx - s / 2, cy - s / 2, s, s), 6, 0, 0);
                    for (const QPointF& corner : hex) p.drawLine(QPointF(cx, cy), corner);
                    p.drawPolygon(hex);
                }
            }
    } else {
        throw bad(QStringLiteral("unknown background: ") + kind);
    }
    return image;
}

QImage illustration(const QString& name, QSize size) {
    const double w = size.width(), h = size.height();
    QImage image = blank(size, kOpening);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One outline pen, at least 2 pixels and w / 60 for larger pictures, strokes every drawing
    // below.
    const QPen outline(QColor(0x40, 0x30, 0x20), std::max(2.0, w / 60));
    p.setPen(outline);
    const QRectF box(w * 0.1, h * 0.1, w * 0.8, h * 0.8);
    if (name == u"sun") {
        p.setBrush(QColor(0xFF, 0x9A, 0x20));
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * kPi * i / 12;
            p.drawLine(QPointF(w / 2 + w * 0.28 * std::cos(a), h / 2 + h * 0.28 * std::sin(a)),
                       QPointF(w / 2 + w * 0.42 * std::cos(a), h / 2 + h * 0.42 * std::sin(a)));
        }
        p.setBrush(QColor(0xFF, 0xD0, 0x30));
        p.drawEllipse(QPointF(w / 2, h / 2), w * 0.22, h * 0.22);
    } else if (name == u"flower") {
        p.setBrush(QColor(0x40, 0xA0, 0x40));
        p.drawRect(QRectF(w * 0.47, h * 0.5, w * 0.06, h * 0.42));
        p.setBrush(QColor(0xF0, 0x60, 0x90));
        p.drawPath(
            figurePath(QStringLiteral("flower"), 6, QRectF(w * 0.2, h * 0.08, w * 0.6, h * 0.6)));
        p.setBrush(QColor(0xFF, 0xE0, 0x40));
        p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.09, h * 0.09);
    } else if (name == u"tree") {
        p.setBrush(QColor(0x8B, 0x5A, 0x2B));
        p.drawRect(QRectF(w * 0.44, h * 0.55, w * 0.12, h * 0.37));
        p.setBrush(QColor(0x30, 0x90, 0x40));
        p.drawPath(cloud(QRectF(w * 0.1, h * 0.02, w * 0.8, h * 0.75)));
    } else if (name == u"house") {
        p.setBrush(QColor(0xF5, 0xE6, 0xC8));
        p.drawRect(QRectF(w * 0.2, h * 0.45, w * 0.6, h * 0.45));
        p.setBrush(QColor(0xC0, 0x40, 0x30));
        QPolygonF roof;
        roof << QPointF(w * 0.1, h * 0.48) << QPointF(w / 2, h * 0.12)
             << QPointF(w * 0.9, h * 0.48);
        p.drawPolygon(roof);
        p.setBrush(QColor(0x80, 0x50, 0x30));
        p.drawRect(QRectF(w * 0.44, h * 0.65, w * 0.13, h * 0.25));
        p.setBrush(QColor(0x90, 0xC8, 0xF0));
        p.drawRect(QRectF(w * 0.26, h * 0.55, w * 0.12, h * 0.12));
        p.drawRect(QRectF(w * 0.62, h * 0.55, w * 0.12, h * 0.12));
    } else if (name == u"cake") {
        p.setBrush(QColor(0xFF, 0xF4, 0xE0));
        p.drawRoundedRect(QRectF(w * 0.15, h * 0.45, w * 0.7, h * 0.42), w * 0.04, w * 0.04);
        p.setBrush(QColor(0xF0, 0x80, 0xA0));
        p.drawRect(QRectF(w * 0.15, h * 0.45, w * 0.7, h * 0.1));
        for (int i = 0; i < 3; ++i) {
            const double x = w * (0.3 + i * 0.2);
            p.setBrush(QColor(0x70, 0xB0, 0xF0));
            p.drawRect(QRectF(x - w * 0.025, h * 0.25, w * 0.05, h * 0.2));
            p.setBrush(QColor(0xFF, 0xB0, 0x20));
            p.drawEllipse(QPointF(x, h * 0.2), w * 0.03, h * 0.05);
        }
    } else if (name == u"heart") {
        p.setBrush(QColor(0xE8, 0x40, 0x60));
        p.drawPath(heart(box));
    } else if (name == u"star") {
        p.setBrush(QColor(0xFF, 0xD0, 0x30));
        p.drawPolygon(regular(box, 5, 0.45, 0));
    } else if (name == u"balloons") {
        const QColor colours[] = {QColor(0xE0, 0x40, 0x40), QColor(0x40, 0x80, 0xE0),
                                  QColor(0xF0, 0xC0, 0x30)};
        for (int i = 0; i < 3; ++i) {
            // The middle balloon sits 8% lower than the other two; each string starts at its
            // balloon's bottom edge, 17% of the height below the centre, and all meet at the
            // bottom middle.
            const QPointF c(w * (0.3 + i * 0.2), h * (0.3 + (i % 2) * 0.08));
            p.drawLine(QPointF(c.x(), c.y() + h * 0.17), QPointF(w / 2, h * 0.92));
            p.setBrush(colours[i]);
            p.drawEllipse(c, w * 0.13, h * 0.17);
        }
    } else if (name == u"sky" || name == u"sea" || name == u"night" || name == u"field") {
        // Panels: a small scene inside a rounded border.
        QLinearGradient g(0, 0, 0, h);
        const bool night = name == u"night";
        g.setColorAt(0, night ? QColor(0x10, 0x18, 0x40) : QColor(0x60, 0xA8, 0xF0));
        g.setColorAt(1, night ? QColor(0x30, 0x40, 0x80) : QColor(0xD0, 0xEC, 0xFF));
        const QRectF frame(w * 0.03, h * 0.03, w * 0.94, h * 0.94);
        QPainterPath clip;
        clip.addRoundedRect(frame, w * 0.05, w * 0.05);
        // The scene is clipped to the rounded frame and drawn without a pen.
        p.setClipPath(clip);
        p.fillRect(frame, g);
        p.setPen(Qt::NoPen);
        if (name == u"sky") {
            p.setBrush(Qt::white);
            p.drawPath(cloud(QRectF(w * 0.1, h * 0.2, w * 0.4, h * 0.3)));
            p.drawPath(cloud(QRectF(w * 0.55, h * 0.45, w * 0.35, h * 0.25)));
        } else if (name == u"sea") {
            p.setBrush(QColor(0x20, 0x70, 0xC0));
            p.drawRect(QRectF(0, h * 0.55, w, h * 0.45));
            p.setBrush(QColor(0xF0, 0xE0, 0xB0));
            // The sand ellipse is centred below the picture, so only its upper arc shows above the
            // sea.
            p.drawEllipse(QPointF(w * 0.8, h * 1.05), w * 0.4, h * 0.25);
        } else if (name == u"night") {
            p.setBrush(QColor(0xFF, 0xF0, 0xA0));
            p.drawPath(figurePath(QStringLiteral("moon"), 0,
                                  QRectF(w * 0.65, h * 0.12, w * 0.18, w * 0.18)));
            // Star heights step through (i * 5) % 7, so i 0, 1, 2, 3 land at rows 0, 5, 3, 1,
            // scattering the stars instead of lining them up.
            for (int i = 0; i < 9; ++i)
                p.drawPolygon(regular(QRectF(w * (0.08 + 0.061 * i),
                                             h * (0.2 + 0.07 * ((i * 5) % 7)), w * 0.04, w * 0.04),
                                      5, 0.45, 0));
        } else {
            p.setBrush(QColor(0x60, 0xB0, 0x40));
            p.drawEllipse(QPointF(w * 0.3, h * 1.1), w * 0.6, h * 0.5);
            p.setBrush(QColor(0x50, 0x98, 0x38));
            p.drawEllipse(QPointF(w * 0.85, h * 1.15), w * 0.5, h * 0.5);
        }
        // Clipping is switched off first so the outline is stroked in full along the frame's edge.
        p.setClipping(false);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, w * 0.05, w * 0.05);
    } else {
        throw bad(QStringLiteral("unknown illustration: ") + name);
    }
    return image;
}

QImage decoratedGlyph(QChar ch, const QString& style, const QString& family, const QColor& a,
                      const QColor& b, int height) {
    QFont font(family);
    // Font height is 80% of the picture height; every style but "script" is bold.
    font.setPixelSize(int(height * 0.8));
    font.setBold(style != u"script");
    QPainterPath path;
    // The text sits on a baseline at y 0, so the bounds usually start above it with a negative
    // top.
    path.addText(0, 0, font, QString(ch));
    const QRectF bounds = path.boundingRect();
    const int pad = height / 10;
    // Width is the glyph's width plus padding on both sides, but at least a third of the height,
    // so narrow or empty glyphs still get a usable cell; with height 100 the padding is 10.
    const int width = std::max(height / 3, int(std::ceil(bounds.width())) + 2 * pad);
    QImage image = blank(QSize(width, height), kOpening);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the glyph's left edge to the padding and centres its bounds vertically. r is taken in
    // path coordinates, which this translation maps the same way as the path.
    p.translate(pad - bounds.left(), (height - bounds.height()) / 2 - bounds.top());
    const QRectF r = path.boundingRect();
    if (style == u"shadow") {
        p.setPen(Qt::NoPen);
        p.setBrush(b);
        // The shadow is the same path offset down and right by a twentieth of the height, drawn
        // before the letter so the letter covers it.
        p.drawPath(path.translated(height / 20.0, height / 20.0));
        p.setBrush(a);
        p.drawPath(path);
    } else if (style == u"gradient" || style == u"script") {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setPen(QPen(b.darker(150), std::max(1.0, height / 40.0)));
        p.setBrush(g);
        p.drawPath(path);
    } else if (style == u"stripe") {
        p.setPen(Qt::NoPen);
        p.setBrush(a);
        p.drawPath(path);
        p.setClipPath(path);
        // Bands of colour b, at least 2 pixels and a twelfth of the height, alternate with equal
        // gaps; the clip keeps them inside the letter before the outline is drawn over.
        const double band = std::max(2.0, height / 12.0);
        for (double y = r.top(); y < r.bottom(); y += 2 * band)
            p.fillRect(QRectF(r.left(), y, r.width(), band), b);
        p.setClipping(false);
        p.setPen(QPen(a.darker(160), std::max(1.0, height / 48.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        // outline: a light fill inside a thick coloured line.
        p.setPen(QPen(a, std::max(2.0, height / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(b);
        p.drawPath(path);
    }
    return image;
}

QImage paintedPhoto(int seed, QSize size) {
    const double w = size.width(), h = size.height();
    QImage image = blank(size, 0xFFFFFFFF);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The seed picks everything, so a seed always paints the same picture: seed 3 gives hue 141, a
    // sky from hue 341 at the top to 321 at 60% of the height.
    const int hue = (seed * 47) % 360;
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor::fromHsv((hue + 200) % 360, 120, 240));
    sky.setColorAt(1, QColor::fromHsv((hue + 180) % 360, 40, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    // seed * 10 % 20 is only 0 or 10, so the sun's hue is 40 or 50; its x steps through four
    // positions with seed % 4.
    p.setBrush(QColor::fromHsv(40 + seed * 10 % 20, 200, 255));
    p.drawEllipse(QPointF(w * (0.2 + 0.15 * (seed % 4)), h * 0.25), h * 0.1, h * 0.1);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, h);
        // Three hills, each lower (55%, 67% and 79% of the height), more saturated and darker than
        // the one behind; each ridge is nine points along a sine whose phase depends on seed and
        // layer.
        const double base = h * (0.55 + 0.12 * layer);
        for (int i = 0; i <= 8; ++i) {
            const double x = w * i / 8;
            hill.lineTo(x, base - h * 0.08 * std::sin(i * 0.9 + seed + layer * 1.7));
        }
        hill.lineTo(w, h);
        hill.closeSubpath();
        p.setBrush(
            QColor::fromHsv((hue + 90 + layer * 15) % 360, 140 + layer * 30, 200 - layer * 45));
        p.drawPath(hill);
    }
    return image;
}

}  // namespace contentgen

namespace contentgen {

namespace {

// A small landscape in `r`: sky, sun and a hill.
void smallLandscape(QPainter& p, const QRectF& r) {
    // save and restore keep the clip, pen and brush set here from reaching the caller's later
    // drawing.
    p.save();
    p.setClipRect(r);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x8C, 0xC4, 0xEC));
    sky.setColorAt(1, QColor(0xE4, 0xF2, 0xFC));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xB9, 0x3E));
    const double s = std::min(r.width(), r.height());
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), s * 0.12,
                  s * 0.12);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.38,
                r.left() + r.width() * 0.7, r.top() + r.height() * 0.68);
    hill.quadTo(r.left() + r.width() * 0.85, r.top() + r.height() * 0.6, r.right(),
                r.top() + r.height() * 0.66);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setBrush(QColor(0x5B, 0xA0, 0x4A));
    p.drawPath(hill);
    p.restore();
}

// Spreads count lines evenly from top to bottom, both included; the max with 1 avoids dividing by
// zero when count is 1, which puts a single line at top.
void lines(QPainter& p, double left, double right, double top, double bottom, int count) {
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xB4), 1.0));
    for (int i = 0; i < count; ++i) {
        const double y = top + (bottom - top) * i / std::max(count - 1, 1);
        // Every fourth line ends early, like the last line of a paragraph.
        const double end = i % 4 == 3 ? left + (right - left) * 0.6 : right;
        p.drawLine(QPointF(left, y), QPointF(end, y));
    }
}

}  // namespace

QImage paperGroupPicture(int width, int height, const QString& pattern, const QStringList& args,
                         int size) {
    if (width <= 0 || height <= 0) throw std::runtime_error("paper group without a size");
    QImage image = blank(QSize(size, size), 0xFFFFFFFF);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet in its proportions, as large as fits with room for the shadow.
    const double room = size - 6.0;
    const double scale = room / std::max(width, height);
    const double w = width * scale, h = height * scale;
    const QRectF sheet((size - 2 - w) / 2, (size - 2 - h) / 2, w, h);
    p.fillRect(sheet.translated(2, 2), QColor(0xB8, 0xB8, 0xB8));
    p.fillRect(sheet, Qt::white);
    // The margin is 10% of the drawn width and never below 2 pixels.
    const double m = std::max(2.0, w * 0.1);  // the margin
    const QRectF inside = sheet.adjusted(m, m, -m, -m);
    if (pattern == u"text") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6E, 0x8C, 0xB4));
        p.drawRect(QRectF(inside.left(), inside.top(), inside.width() * 0.55, h * 0.05));
        // One column, or two side by side for the large sheets.
        const int columns = std::clamp(args.value(0, QStringLiteral("1")).toInt(), 1, 3);
        const double gap = inside.width() * 0.08;
        const double cw = (inside.width() - gap * (columns - 1)) / columns;
        for (int c = 0; c < columns; ++c)
            lines(p, inside.left() + c * (cw + gap), inside.left() + c * (cw + gap) + cw,
                  inside.top() + h * 0.14, inside.bottom(), std::max(3, int(inside.height() / 4)));
    } else if (pattern == u"portrait") {
        // Head and shoulders on a soft backdrop.
        QLinearGradient backdrop(sheet.topLeft(), sheet.bottomLeft());
        backdrop.setColorAt(0, QColor(0xF2, 0xD8, 0xC4));
        backdrop.setColorAt(1, QColor(0xD8, 0xB0, 0x98));
        p.fillRect(sheet, backdrop);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5A, 0x6E, 0x9A));
        p.drawEllipse(QRectF(sheet.left() + w * 0.12, sheet.top() + h * 0.62, w * 0.76, h * 0.6));
        p.setBrush(QColor(0xF0, 0xC8, 0xA8));
        p.drawEllipse(QRectF(sheet.left() + w * 0.32, sheet.top() + h * 0.24, w * 0.36, h * 0.36));
        p.setBrush(QColor(0x4A, 0x34, 0x28));
        // Qt measures chord angles in sixteenths of a degree from three o'clock, so 0 to 180 * 16
        // is the upper half: hair over the top of the head.
        p.drawChord(QRectF(sheet.left() + w * 0.31, sheet.top() + h * 0.22, w * 0.38, h * 0.3), 0,
                    180 * 16);
    } else if (pattern == u"postcard") {
        const double stamp = w * 0.22;
        p.setPen(QPen(QColor(0xD0, 0x4A, 0x3C), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(inside.right() - stamp, inside.top(), stamp, stamp * 1.2));
        // The postcode boxes, then the address written downwards.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(inside.left() + i * w * 0.1, inside.top(), w * 0.07, w * 0.09));
        p.setPen(QPen(QColor(0x80, 0x88, 0x94), 1.0));
        for (int i = 0; i < 3; ++i) {
            const double x = inside.right() - stamp * 0.3 - i * w * 0.18;
            p.drawLine(QPointF(x, inside.top() + stamp * 1.5),
                       QPointF(x, inside.bottom() - h * (0.05 + 0.12 * i)));
        }
    } else if (pattern == u"photo") {
        smallLandscape(p, sheet);
    } else if (pattern == u"poster") {
        smallLandscape(p, sheet.adjusted(m / 2, m / 2, -m / 2, -m / 2));
    } else if (pattern == u"album") {
        if (args.size() < 2) throw std::runtime_error("album group picture without slots");
        // The first two arguments give the slots across and down; non-numbers or values below 1
        // become 1.
        const int across = std::max(1, args[0].toInt()), down = std::max(1, args[1].toInt());
        // The binding margin on the left, then the photo slots.
        p.setPen(QPen(QColor(0xC8, 0xB4, 0x96), 1.0, Qt::DashLine));
        p.drawLine(QPointF(sheet.left() + m * 0.6, sheet.top() + 1),
                   QPointF(sheet.left() + m * 0.6, sheet.bottom() - 1));
        const QRectF area = inside.adjusted(m * 0.4, 0, 0, 0);
        const double gap = std::max(1.5, w * 0.05);
        // Slot sizes share the area after the gaps, so 2 across in a 30-pixel area with a 2-pixel
        // gap gives slots 14 wide.
        const double cw = (area.width() - gap * (across - 1)) / across;
        const double ch = (area.height() - gap * (down - 1)) / down;
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x)
                smallLandscape(
                    p, QRectF(area.left() + x * (cw + gap), area.top() + y * (ch + gap), cw, ch));
    } else {
        throw std::runtime_error("unknown paper group pattern: " + pattern.toStdString());
    }
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
    p.setBrush(Qt::NoBrush);
    // The rectangle is inset by half a pixel so the one-pixel line falls on whole pixels along the
    // sheet's edge.
    p.drawRect(sheet.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

}  // namespace contentgen
