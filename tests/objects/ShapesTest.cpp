// Lines, arcs, decorated lines, rectangles and ellipses: stored forms, geometry, painting
// at exact pixels, hit tests, masks and the guarded cases of hostile values.
#include "document/stream/ClassRegistry.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamText.h"
#include "document/stream/StreamTree.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlphaMaskObject.h"
#include "objects/Shapes.h"
#include "tests/drawing/DrawTestSite.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <array>
#include <cmath>

namespace {

void registerAll() {
    RegisterDrawObjectClasses();
    RegisterShapeClasses();
}

// A white picture with a canvas of one logical unit per pixel.
struct Page {
    explicit Page(int w = 400, int h = 300) : image(w, h, QImage::Format_RGB32), canvas(image) {
        image.fill(0xFFFFFFFF);
    }
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    bool white(int x, int y) const { return at(x, y) == 0xFFFFFF; }
    int painted() const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += white(x, y) ? 0 : 1;
        return n;
    }
    QImage image;
    TCanvas canvas;
};

QString dump(TDrawObject& o) {
    TDOList list;
    list.Add(&o);
    TMemoryStream s;
    list.SaveToStream(s);
    const QString text = streamtree::printDocument(streamtree::readDocument(s.Data()));
    list.Clear();
    return text;
}

std::unique_ptr<TDrawObject> loadOne(const QString& text) {
    registerAll();
    TMemoryStream s(streamtree::writeDocument(streamtree::parseDocument(text)));
    TDOList list;
    list.LoadFromStream(s);
    EXPECT_EQ(list.Count(), 1);
    std::vector<std::unique_ptr<TDrawObject>> owned = list.TakeOwned();
    list.Clear();
    return owned.empty() ? nullptr : std::move(owned.front());
}

TRect tr(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}

}  // namespace

TEST(Shapes, StoredFormsAndCreationValues) {
    registerAll();
    TLOLine line;
    EXPECT_EQ(line.LineWidth(), 10);
    EXPECT_EQ(line.LineColor()->Kind(), cskSolid);
    EXPECT_EQ(line.LineColor()->Color(), clBlack);
    const QString l = dump(line);
    for (const char* name : {"StartX = 0", "StartY = 0", "EndX = 0", "EndY = 0", "LineWidth = 10"})
        EXPECT_TRUE(l.contains(QLatin1String(name))) << name << "\n" << l.toStdString();
    EXPECT_FALSE(l.contains(QLatin1String("Angle"))) << l.toStdString();  // derived

    TLOCurve curve;
    EXPECT_EQ(curve.Bulge(), 30);
    EXPECT_TRUE(dump(curve).contains(QLatin1String("Bulge = 30")));

    TLORect rect;
    EXPECT_EQ(rect.FrameWidth(), 10);
    EXPECT_FALSE(rect.FillInside());
    const QString r = dump(rect);
    for (const char* name :
         {"FrameWidth = 10", "FillInside = False", "Angle = 0", "RoundRect = False"})
        EXPECT_TRUE(r.contains(QLatin1String(name))) << name << "\n" << r.toStdString();

    // The older "Round" opens as RoundRect and is not written back.
    auto older = loadOne(QStringLiteral(
        "list 1\nobject TLORect\n  Left = 10\n  Top = 10\n  Width = 300\n  Height = 120\n"
        "  Round = True\nend\n"));
    auto* rounded = dynamic_cast<TLORect*>(older.get());
    ASSERT_NE(rounded, nullptr);
    EXPECT_TRUE(rounded->RoundRect());
    const QString back = dump(*rounded);
    EXPECT_TRUE(back.contains(QLatin1String("RoundRect = True")));
    EXPECT_FALSE(back.contains(QLatin1String("Round = "))) << back.toStdString();
}

TEST(Shapes, LineBoundsAngleAndEnclosingSize) {
    TLOLine line;
    line.SetEnd({100, 0});
    EXPECT_EQ(line.GetBounds(), tr(-5, -5, 105, 5));  // round ends reach 5 beyond

    TLOLine down;
    down.SetStart({50, 0});
    down.SetEnd({50, 100});
    EXPECT_EQ(down.Angle(), 90);
    EXPECT_EQ(down.RotationCentre(), QPoint(50, 50));
    down.SetAngle(0);
    EXPECT_EQ(down.StartPoint(), QPoint(0, 50));
    EXPECT_EQ(down.EndPoint(), QPoint(100, 50));
    EXPECT_EQ(down.Angle(), 0);

    // The end point farther right and the one farther down move.
    TLOLine slope;
    slope.SetStart({200, 10});
    slope.SetEnd({100, 60});
    slope.SetEnclosingSize(310, 110);
    EXPECT_EQ(slope.StartPoint(), QPoint(400, 10));
    EXPECT_EQ(slope.EndPoint(), QPoint(100, 110));
}

TEST(Shapes, LinePaintsItsWidenedPathWithTheColourSpec) {
    Page p;
    TLOLine line;
    line.SetStart({50, 100});
    line.SetEnd({250, 100});
    line.SetLineWidth(20);
    line.LineColor()->SetColor(0x0000FF);  // red
    line.PaintTo(p.canvas);
    EXPECT_EQ(p.at(150, 100), 0xFF0000u);
    EXPECT_EQ(p.at(150, 91), 0xFF0000u);
    EXPECT_TRUE(p.white(150, 112));
    EXPECT_EQ(p.at(42, 100), 0xFF0000u);  // the round end
    EXPECT_TRUE(p.white(38, 100));

    // The same through a gradation: the band's ends differ in colour.
    Page g;
    line.LineColor()->SetKind(cskGradation);
    line.LineColor()->SetGradAngle(0);
    line.PaintTo(g.canvas);
    EXPECT_FALSE(g.white(60, 100));
    EXPECT_FALSE(g.white(240, 100));
    EXPECT_TRUE(g.white(150, 112));
}

TEST(Shapes, HitTestsFollowTheDrawnShape) {
    TLOLine line;
    line.SetStart({0, 0});
    line.SetEnd({100, 0});
    EXPECT_EQ(line.HitTest({50, 5}), 1);  // within (width + 3) / 2 of the line
    EXPECT_EQ(line.HitTest({50, 9}), 0);
    EXPECT_EQ(line.HitTest({105, 0}), 1);  // the round end
    EXPECT_EQ(line.HitTest({108, 0}), 0);

    TLORect solid;
    solid.SetLogBounds({0, 0, 200, 100});
    solid.SetFrameWidth(0);  // no frame: hit anywhere inside
    EXPECT_EQ(solid.HitTest({100, 50}), 1);
    EXPECT_EQ(solid.HitTest({250, 50}), 0);

    TLORect hollow;
    hollow.SetLogBounds({0, 0, 200, 100});
    hollow.SetFrameWidth(10);
    EXPECT_EQ(hollow.HitTest({100, 50}), 0);
    EXPECT_EQ(hollow.HitTest({100, 2}), 1);
    EXPECT_EQ(hollow.HitTest({203, 50}), 1);
    hollow.SetFillInside(true);
    EXPECT_EQ(hollow.HitTest({100, 50}), 1);

    TLOCircle ring;
    ring.SetLogBounds({0, 0, 200, 200});
    EXPECT_EQ(ring.HitTest({100, 100}), 0);
    EXPECT_EQ(ring.HitTest({100, 1}), 1);
    EXPECT_EQ(ring.HitTest({5, 5}), 0);  // outside the round frame
}

TEST(Shapes, RectanglesFramesAndRoundCorners) {
    Page p;
    TLORect rect;
    rect.SetLogBounds({50, 50, 350, 170});
    rect.SetFrameWidth(10);
    rect.FrameColor()->SetColor(0x00FF00);
    rect.FillColor()->SetColor(0xFF0000);  // blue
    rect.SetFillInside(true);
    EXPECT_EQ(rect.GetBounds(), tr(45, 45, 355, 175));
    rect.PaintTo(p.canvas);
    // A band of 10 centred on the edge: 45..54 green, 55 on the inside.
    EXPECT_EQ(p.at(45, 100), 0x00FF00u);
    EXPECT_EQ(p.at(54, 100), 0x00FF00u);
    EXPECT_EQ(p.at(56, 100), 0x0000FFu);
    EXPECT_TRUE(p.white(44, 100));
    EXPECT_EQ(p.at(45, 45), 0x00FF00u);  // square corner

    // 300 x 120 rounded: corners of radius 20 (corner size 40).
    Page q;
    rect.SetFrameWidth(0);
    rect.SetRoundRect(true);
    rect.PaintTo(q.canvas);
    EXPECT_TRUE(q.white(55, 55));        // 21 from the corner's centre (70,70)
    EXPECT_EQ(q.at(59, 59), 0x0000FFu);  // 15.6 from it
    EXPECT_EQ(q.at(200, 51), 0x0000FFu);
    EXPECT_EQ(q.at(51, 110), 0x0000FFu);
}

TEST(Shapes, FramesOnASiteAreAtLeastTwoDevicePixelsExceptEllipses) {
    // At half scale (two logical units per pixel) a frame 1 unit wide is half a pixel: a
    // rectangle on the site paints it two pixels wide on every side, an ellipse does not.
    for (const bool ellipse : {false, true}) {
        for (const bool round : {false, true}) {
            TTestSite site;
            site.scaler.SetScale(50);
            std::unique_ptr<TLORect> shape =
                ellipse ? std::make_unique<TLOCircle>() : std::make_unique<TLORect>();
            shape->SetLogBounds({20, 20, 300, 200});
            shape->SetRoundRect(round);
            shape->SetFrameWidth(1);
            site.Add(*shape);
            site.PaintScreen();
            const auto dark = [&site](int x, int y) {
                return (site.image.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
            };
            // Across the middle row (110 units = pixel 55) and column (160 units = pixel 80).
            int row = 0, column = 0;
            for (int x = 0; x < site.image.width(); ++x) row += dark(x, 55);
            for (int y = 0; y < site.image.height(); ++y) column += dark(80, y);
            EXPECT_EQ(row, ellipse ? 2 : 4) << ellipse << round;
            EXPECT_EQ(column, ellipse ? 2 : 4) << ellipse << round;
            // The control covers what is painted: its bounds hold the frame's outer pixels.
            if (!ellipse) {
                EXPECT_EQ(dark(9, 55), 1);
                EXPECT_LE(shape->BoundsRect().Left, 9);
                EXPECT_GE(shape->BoundsRect().Right, 152);
            }
            shape->SetParent(nullptr);
        }
    }
    // Off a site the stored width counts.
    TLORect plain;
    plain.SetLogBounds({20, 20, 300, 200});
    plain.SetFrameWidth(1);
    EXPECT_EQ(plain.GetBounds().Left, 19);
}

TEST(Shapes, RoundedFramesStayWithinTheirBandAtTheCorners) {
    // 300 x 120 rounded: each corner is a quarter circle of radius 20; the frame is a band
    // of the frame width centred on it. Nothing may stick out beyond the band's outer
    // edge, and the band itself is painted all the way round the corner.
    const int left = 50, top = 50, right = 350, bottom = 170, radius = 20;
    const std::array<QPoint, 4> centres{
        QPoint(left + radius, top + radius), QPoint(right - radius, top + radius),
        QPoint(right - radius, bottom - radius), QPoint(left + radius, bottom - radius)};
    for (const int frame : {6, 10, 24}) {
        Page p;
        TLORect rect;
        rect.SetLogBounds({left, top, right, bottom});
        rect.SetRoundRect(true);
        rect.SetFrameWidth(frame);
        rect.FrameColor()->SetColor(0);
        rect.PaintTo(p.canvas);
        const double outer = radius + frame / 2.0, inner = radius - frame / 2.0;
        int outside = 0, missing = 0;
        for (const QPoint& c : centres) {
            const int sx = c.x() < 200 ? -1 : 1, sy = c.y() < 110 ? -1 : 1;
            // The corner's quadrant; distances from the pixels' centres.
            for (int dy = 0; dy <= radius + frame; ++dy)
                for (int dx = 0; dx <= radius + frame; ++dx) {
                    const int x = c.x() + sx * dx, y = c.y() + sy * dy;
                    const double d = std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y());
                    if (d > outer + 1.5 && !p.white(x, y)) ++outside;
                    if (d > inner + 1.5 && d < outer - 1.5 && p.white(x, y)) ++missing;
                }
        }
        EXPECT_EQ(outside, 0) << "frame " << frame;
        EXPECT_EQ(missing, 0) << "frame " << frame;
        EXPECT_FALSE(p.white(200, top));  // the straight edges
        EXPECT_FALSE(p.white(left, 110));
    }
}

TEST(Shapes, CurvesAndTheirMiddlePoint) {
    TLOCurve curve;
    curve.SetStart({0, 0});
    curve.SetEnd({400, 0});
    curve.SetBulge(100);
    EXPECT_EQ(curve.MiddlePoint(), QPoint(200, -100));
    const TRect b = curve.GetBounds();
    EXPECT_NEAR(b.Top, -105, 2) << b.Top;
    EXPECT_NEAR(b.Bottom, 5, 2) << b.Bottom;
    curve.SetBulge(-100);  // the other side
    EXPECT_EQ(curve.MiddlePoint(), QPoint(200, 100));
    EXPECT_NEAR(curve.GetBounds().Bottom, 105, 2);
    curve.SetBulgeThrough({200, -60});
    EXPECT_EQ(curve.Bulge(), 60);

    for (const int bulge : {0, 20}) {  // nearly straight: a polyline close to the chord
        curve.SetBulge(bulge);
        for (const QPoint& p : curve.CentreLine()) EXPECT_LE(std::abs(p.y()), bulge + 1);
    }

    Page p;
    curve.SetStart({50, 200});
    curve.SetEnd({350, 200});
    curve.SetBulge(100);
    curve.PaintTo(p.canvas);
    EXPECT_FALSE(p.white(200, 100));  // the top of the arc
    EXPECT_TRUE(p.white(200, 200));   // nothing on the chord
    EXPECT_TRUE(curve.HitTest({200, 101}));
    EXPECT_FALSE(curve.HitTest({200, 150}));
}

TEST(Shapes, DecoratedLineRepeatsItsPicture) {
    TLODecoLine deco;
    deco.SetStart({0, 0});
    deco.SetEnd({1000, 0});
    deco.SetLineWidth(100);
    EXPECT_EQ(deco.CopyCount(), 0);  // no picture: nothing to draw
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    deco.Image()->SetGraphic(std::make_unique<TSafetyBitmap>(picture));
    EXPECT_EQ(deco.CopyCount(), 5);

    // Painted 1:1 along y = 100: every 200 units a copy, left half red, right half blue.
    Page p(1100, 200);
    deco.SetStart({50, 100});
    deco.SetEnd({1050, 100});
    deco.PaintTo(p.canvas);
    for (int copy = 0; copy < 5; ++copy) {
        EXPECT_EQ(p.at(50 + copy * 200 + 50, 100), 0xFF0000u) << copy;
        EXPECT_EQ(p.at(50 + copy * 200 + 150, 100), 0x0000FFu) << copy;
    }
    EXPECT_TRUE(p.white(600, 153));  // beyond the band
}

TEST(Shapes, DecoratedLineLetsItsKeyColourThrough) {
    // A 200 x 100 decoration: the left half in the key colour, the right half blue, with
    // a band of a colour one step off the key in the middle of the left half.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y,
                             (y >= 40 && y < 60) ? qRgb(0xF0, 0xF0, 0xF1) : qRgb(0xF0, 0xF0, 0xF0));
    TLODecoLine deco;
    deco.Image()->SetGraphic(std::make_unique<TSafetyBitmap>(picture));
    deco.SetStart({50, 100});
    deco.SetEnd({1050, 100});
    deco.SetLineWidth(100);
    Page p(1100, 200);
    p.image.fill(qRgb(255, 0, 0));  // a red page shows through the key colour
    deco.PaintTo(p.canvas);
    for (int copy = 0; copy < 5; ++copy) {
        const int x = 50 + copy * 200;
        EXPECT_EQ(p.at(x + 50, 70), 0xFF0000u) << copy;   // key colour: the page
        EXPECT_EQ(p.at(x + 50, 130), 0xFF0000u) << copy;  // key colour: the page
        EXPECT_EQ(p.at(x + 50, 100), 0xF0F0F1u) << copy;  // near the key: drawn
        EXPECT_EQ(p.at(x + 150, 100), 0x0000FFu) << copy;
    }
}

TEST(Shapes, DecoratedLineGuardsAgainstHostileValues) {
    // A stored width of 0 stays 0 and draws nothing; the width setter asks for at least 1.
    auto loaded =
        loadOne(QStringLiteral("list 1\nobject TLODecoLine\n  StartX = 0\n  StartY = 50\n"
                               "  EndX = 300\n  EndY = 50\n  LineWidth = 0\nend\n"));
    auto* deco = dynamic_cast<TLODecoLine*>(loaded.get());
    ASSERT_NE(deco, nullptr);
    EXPECT_EQ(deco->LineWidth(), 0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 0));
    deco->Image()->SetGraphic(std::make_unique<TSafetyBitmap>(picture));
    Page p;
    deco->PaintTo(p.canvas);
    EXPECT_EQ(p.painted(), 0);
    deco->SetLineWidth(0);
    deco->SetLineWidth(-5);
    EXPECT_EQ(deco->LineWidth(), 1);

    // A line two thousand million units long with a tall picture: the copies are capped by
    // the length, and only what the clip box shows is drawn.
    TLODecoLine far;
    QImage tall(1, 1000, QImage::Format_RGB32);
    tall.fill(qRgb(0, 0, 0));
    far.Image()->SetGraphic(std::make_unique<TSafetyBitmap>(tall));
    far.SetStart({-1000000000, 100});
    far.SetEnd({1000000000, 100});
    far.SetLineWidth(1);
    EXPECT_EQ(far.CopyCount(), 2000000000);
    Page q;
    QElapsedTimer t;
    t.start();
    far.PaintTo(q.canvas);
    EXPECT_LT(t.elapsed(), 20000);  // a hang guard, not a speed goal
    EXPECT_EQ(q.at(200, 100), 0u);
    EXPECT_TRUE(q.white(200, 110));
}

TEST(Shapes, EnclosingSizeOfDegenerateShapesKeepsTheirSize) {
    TLORect flat;
    flat.SetLogBounds({100, 100, 100, 100});
    flat.SetFrameWidth(0);
    flat.SetAngle(30);
    flat.SetEnclosingSize(400, 300);  // a box without width or height gives no ratio
    EXPECT_EQ(flat.Width(), 0);
    EXPECT_EQ(flat.Height(), 0);

    TLORect plain;
    plain.SetLogBounds({0, 0, 100, 50});
    plain.SetEnclosingSize(210, 110);  // with Angle 0: less the frame
    EXPECT_EQ(plain.LogBounds(), tr(0, 0, 200, 100));
    plain.SetEnclosingSize(5, 5);  // never a negative size
    EXPECT_EQ(plain.Width(), 0);

    TLOCurve curve;
    curve.SetStart({0, 0});
    curve.SetEnd({400, 0});
    curve.SetBulge(0);
    const TRect b = curve.GetBounds();
    curve.SetEnclosingSize(2 * (b.Right - b.Left), b.Bottom - b.Top);
    EXPECT_NEAR(curve.EndPoint().x(), 800, 2);
    EXPECT_EQ(curve.StartPoint(), QPoint(0, 0));
}

TEST(Shapes, AlphaMasksAndFacets) {
    TLORect rect;
    rect.SetLogBounds({10, 10, 90, 50});
    rect.SetFrameWidth(4);
    TAlphaMask mask;
    mask.Image = QImage(100, 60, QImage::Format_Grayscale8);
    mask.Image.fill(0);
    rect.PaintAlphaMask(mask);
    EXPECT_EQ(qGray(mask.Image.pixel(10, 30)), 255);  // the frame
    EXPECT_EQ(qGray(mask.Image.pixel(50, 30)), 0);    // hollow
    rect.SetFillInside(true);
    rect.PaintAlphaMask(mask);
    EXPECT_EQ(qGray(mask.Image.pixel(50, 30)), 255);

    auto* fill = QueryFacet<IDOFillColor>(&rect);
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->InsideNotFilled());
    fill->SetInsideNotFilled(true);
    EXPECT_FALSE(rect.FillInside());
    auto* frame = QueryFacet<IDOLineColor>(&rect);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->LineColor(), rect.FrameColor());

    TLOAlphaMask figure;
    auto* figureFill = QueryFacet<IDOFillColor>(&figure);
    ASSERT_NE(figureFill, nullptr);
    EXPECT_EQ(figureFill->FillColorSpec(), figure.FillColor());
    figureFill->SetInsideNotFilled(true);
    EXPECT_FALSE(figureFill->InsideNotFilled());

    TLOCurve curve;
    EXPECT_NE(QueryFacet<IDOCurve>(&curve), nullptr);
    EXPECT_NE(QueryFacet<IDOLine>(&curve), nullptr);
    TLOLine line;
    EXPECT_EQ(QueryFacet<IDOCurve>(&line), nullptr);
    EXPECT_EQ(QueryFacet<IDOFillColor>(&line), nullptr);

    // Assignment copies the shape's own values.
    TLORect copy;
    rect.SetAngle(15);
    rect.FrameColor()->SetColor(0x123456);
    copy.Assign(rect);
    EXPECT_EQ(copy.Angle(), 15);
    EXPECT_EQ(copy.FrameWidth(), 4);
    EXPECT_EQ(copy.FrameColor()->Color(), 0x123456);
    EXPECT_EQ(copy.LogBounds(), rect.LogBounds());
}
