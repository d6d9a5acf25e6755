/*
 * Checks the geometry of TFaceInfo: the hole, hole outline and outer rectangles derived from
 * FaceRect and FaceMargin, how extreme margins are clamped, how older face type numbers map to a
 * shape and purpose, the barrel outline, clip regions with and without the hole, and when trim
 * lines are drawn. Each test starts from its own copy of a face built by cd(), so no state passes
 * between tests.
 */
#include "imaging/FaceInfo.h"
#include "tests/support/QtPrinters.h"

#include "platform/canvas/Canvas.h"

#include <gtest/gtest.h>
#include <climits>

namespace {

// Builds a doughnut face whose rectangle starts at (100, 200). With the default 1200 by 1200 it
// ends at (1300, 1400), so its centre is (700, 800).
TFaceInfo cd(int w = 1200, int h = 1200) {
    TFaceInfo f;
    f.FaceRect = {100, 200, 100 + w, 200 + h};
    f.FaceShape = fsDoughnut;
    return f;
}

TEST(FaceInfo, DerivedRectangles) {
    TFaceInfo f = cd();
    EXPECT_TRUE(f.HasHole());
    // For the 1200-unit face the hole spans offsets 395 to 805, a 410-unit square centred on the
    // face.
    EXPECT_EQ(f.HoleRect(), (TRect{100 + 395, 200 + 395, 100 + 805, 200 + 805}));
    EXPECT_EQ(f.OuterRect(), f.FaceRect);
    f.FaceMargin = 20;
    // A margin of 20 grows the outer rectangle by 20 on every side, while the hole outline below
    // moves inward by the same 20, from 395 to 415.
    EXPECT_EQ(f.OuterRect(), (TRect{80, 180, 1320, 1420}));
    EXPECT_EQ(f.HoleOutlineRect(), (TRect{100 + 415, 200 + 415, 100 + 785, 200 + 785}));
    // SetFromOuterRect reverses OuterRect: the 20-unit margin comes off each side of the given
    // rectangle, so 1000 by 500 becomes {20, 20, 980, 480}.
    f.SetFromOuterRect({0, 0, 1000, 500});
    EXPECT_EQ(f.FaceRect, (TRect{20, 20, 980, 480}));
    f.SetSquareHole(220);
    EXPECT_EQ(f.CutCenterWidth, 220);
    EXPECT_EQ(f.CutCenterHeight, 220);
    EXPECT_EQ(FaceShapeNames().at(fsBarrelCD), "樽CDラベル");
}

TEST(FaceInfo, ExtremeMarginsAreClampedAndDrawSafely) {
    // A damaged catalogue's bleed: the geometry takes it at most 2^24 units either way.
    constexpr int far = 1 << 24;
    for (const int margin : {INT_MIN, INT_MAX}) {
        for (const TFaceShape shape : {fsDoughnut, fsRect, fsBarrelCD}) {
            TFaceInfo f = cd();
            f.FaceShape = shape;
            f.FaceMargin = margin;
            // m is the margin after clamping. Every expectation below uses it instead of the raw
            // INT_MIN or INT_MAX.
            const int m = margin < 0 ? -far : far;
            EXPECT_EQ(f.OuterRect(), (TRect{100 - m, 200 - m, 1300 + m, 1400 + m}));
            EXPECT_EQ(f.HoleOutlineRect().Left, f.HoleRect().Left + m);
            QImage img(64, 64, QImage::Format_RGB32);
            img.fill(Qt::white);
            platform::Canvas canvas(img);
            // These draws onto a small canvas pass if they return; no pixels are checked.
            f.DrawOutline(canvas, false, true);
            f.DrawTrimLine(canvas, true);
            f.DrawHole(canvas, true);
            TFaceInfo back = f;
            back.SetFromOuterRect({0, 0, 100, 100});
            // Going back from an outer rectangle at 0 insets it by the clamped margin, so the
            // face's left edge lands at m.
            EXPECT_EQ(back.FaceRect.Left, m);
        }
    }
}

TEST(FaceInfo, OlderFaceTypes) {
    TFaceInfo f;
    f.SetFromOldFaceType(5);
    EXPECT_EQ(f.FaceShape, fsRect);
    EXPECT_EQ(f.FacePurpose, "MOSquare");
    f.SetFromOldFaceType(1);
    EXPECT_EQ(f.FaceShape, fsDoughnut);
    EXPECT_EQ(f.FacePurpose, "CD");
    f.SetFromOldFaceType(8);
    EXPECT_EQ(f.FaceShape, fsDoughnut);
    EXPECT_EQ(f.FacePurpose, "CD");
    f.SetFromOldFaceType(7);
    EXPECT_EQ(f.FaceShape, fsRoundRect);
    EXPECT_TRUE(f.FacePurpose.isEmpty());
}

TEST(FaceInfo, BarrelOutlinesFlatEdgesAndArcs) {
    const TStroke wide = BarrelOutline({0, 0, 1200, 800});
    // Flat edges from 600 - sqrt(600^2 - 400^2) = 152.8 to 1047.2.
    EXPECT_EQ(wide.Point(0), QPoint(153, 800));
    EXPECT_EQ(wide.Type(0), ptMoveTo);
    // The arcs reach the middles of the sides (their 2-degree points are truncated).
    const TRect b = wide.Bounds();
    EXPECT_LE(b.Left, 1);
    EXPECT_GE(b.Right, 1199);
    bool topJoin = false;
    for (int i = 1; i < wide.Count(); ++i) {
        EXPECT_NE(wide.Type(i), ptMoveTo);  // one figure
        // (1047, 0) is where the top flat edge meets the right arc, the 1047.2 above truncated.
        if (wide.Point(i) == QPoint(1047, 0)) topJoin = true;
    }
    EXPECT_TRUE(topJoin);

    const TStroke tall = BarrelOutline({0, 0, 800, 1200});
    // When the face is taller than wide, the flats become the left and right sides, so the figure
    // starts on the left edge at 153.
    EXPECT_EQ(tall.Point(0), QPoint(0, 153));
    EXPECT_LE(tall.Bounds().Top, 1);
    EXPECT_GE(tall.Bounds().Bottom, 1199);
}

TEST(FaceInfo, RegionsWithAndWithoutHole) {
    TFaceInfo f = cd();
    const QRegion full = f.Region(nullptr, false);
    const QRegion holed = f.Region(nullptr, true);
    // The face's centre lies in the hole. (700, 250) is 550 units above it: inside the 600-unit
    // circle but outside the 205-unit hole.
    const QPoint centre(700, 800);
    EXPECT_TRUE(full.contains(centre));
    EXPECT_FALSE(holed.contains(centre));
    EXPECT_TRUE(holed.contains(QPoint(700, 250)));
    EXPECT_FALSE(full.contains(QPoint(110, 210)));  // outside the circle

    // On a 96 dpi canvas mapped from 254 units per inch.
    QImage img(500, 600, QImage::Format_RGB32);
    // A window extent of 127 onto 48 pixels is 254 units onto 96 pixels. The device region must
    // hold the mapped points just as the unit region holds the originals.
    platform::Canvas c(img, {96, 96});
    c.setMapMode(platform::MapMode::Anisotropic);
    c.setWindowExtent({127, 127});
    c.setViewportExtent({48, 48});
    const QRegion dev = f.Region(&c, true);
    EXPECT_TRUE(dev.contains(c.toDevice(QPoint(700, 250))));
    EXPECT_FALSE(dev.contains(c.toDevice(centre)));

    TFaceInfo r;
    r.FaceRect = {0, 0, 1000, 600};
    r.FaceShape = fsRoundRect;
    // (2, 2) falls in the cut-away corner of the rounded rectangle, while (500, 2) lies on its
    // straight top edge.
    EXPECT_FALSE(r.Region(nullptr, true).contains(QPoint(2, 2)));
    EXPECT_TRUE(r.Region(nullptr, true).contains(QPoint(500, 2)));
    r.FaceShape = fsRect;
    EXPECT_TRUE(r.Region(nullptr, true).contains(QPoint(0, 0)));
    // An empty face rectangle gives an empty region even when the hole is requested.
    r.FaceRect = {};
    EXPECT_TRUE(r.Region(nullptr, true).isEmpty());
}

TEST(FaceInfo, TrimLineOnlyWithABleed) {
    QImage img(140, 140, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    platform::Canvas c(img);
    // A clear brush keeps outlines from filling the face, so only line pixels turn black.
    c.tools().brush.style = platform::BrushStyle::Clear;
    TFaceInfo f;
    f.FaceRect = {20, 20, 120, 120};
    // Without a margin there is no bleed, so nothing is drawn and the image must equal a fresh
    // white one.
    f.DrawTrimLine(c, false);
    EXPECT_EQ(img, [] {
        QImage w(140, 140, QImage::Format_RGB32);
        w.fill(0xFFFFFFFF);
        return w;
    }());
    f.FaceMargin = 10;
    f.DrawTrimLine(c, false);
    // With a margin of 10 the trim line follows the face rectangle's left edge at x = 20.
    EXPECT_EQ(img.pixel(20, 50), qRgb(0, 0, 0));
    f.DrawOutline(c, true, true);  // outer rectangle moved to (0, 0), cross at the centre
    EXPECT_EQ(img.pixel(0, 50), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(60, 60 - 30), qRgb(0, 0, 0));
}

}  // namespace
