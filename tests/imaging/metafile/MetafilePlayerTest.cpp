// Metafiles built with our writers, played and compared with the same drawing done on a
// canvas directly, or checked at pixels whose colour the records decide.
#include "imaging/metafile/EmfWriter.h"
#include "imaging/metafile/MetafilePlayer.h"
#include "imaging/metafile/WmfWriter.h"
#include "platform/canvas/Canvas.h"

#include <gtest/gtest.h>

using namespace metafile;
using platform::makeColor;

namespace {

// The green channel is 160, not 255, so pixels filled by kGreen are compared with qRgb(0, 160, 0)
// exactly.
constexpr TColor kRed = makeColor(255, 0, 0), kBlue = makeColor(0, 0, 255),
                 kGreen = makeColor(0, 160, 0);

// Format_RGB32 stores white as 0xFFFFFFFF, which is the value inked() treats as unpainted.
QImage white(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The destination rectangle is the whole image, so the metafile's frame is stretched to w x h. The
// report is copied out only when a pointer is given.
QImage render(const QByteArray& bytes, int w, int h, PlayReport* report = nullptr) {
    QImage img = white(w, h);
    platform::Canvas canvas(img);
    const PlayReport r = play(bytes, canvas, {0, 0, w, h});
    if (report) *report = r;
    return img;
}

// Both edges are inclusive, because QRect's right() and bottom() are left + width - 1 and top +
// height - 1. For example, QRect(0, 0, 40, 20) counts x 0..39 and y 0..19, which is 800 pixels.
int inked(const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) != 0xFFFFFFFF;
    return n;
}

}  // namespace

// The writer takes (x, y, width, height), while the canvas takes (left, top, right, bottom). So
// QRect(2, 3, 20, 12) is drawn directly as {2, 3, 22, 15}. The images must match pixel for pixel.
TEST(EmfPlayback, ShapesMatchTheCanvasAtOneToOne) {
    EmfWriter w(QSize(60, 40));
    w.selectObject(w.createPen(0, 1, kBlue));
    w.selectObject(w.createBrush(0, kRed));
    w.rectangle(QRect(2, 3, 20, 12));
    w.ellipse(QRect(30, 2, 25, 18));
    w.polygon({{5, 30}, {20, 20}, {30, 38}}, true);
    w.polyline({{35, 25}, {58, 38}, {40, 38}});
    // On playback this brush must give the same pixels as the DiagCross kGreen brush set on the
    // direct canvas below.
    w.selectObject(w.createBrush(2, kGreen, 5));
    w.roundRect(QRect(22, 22, 12, 12), QSize(6, 6));
    PlayReport report;
    const QImage played = render(w.finish(), 60, 40, &report);

    QImage direct = white(60, 40);
    platform::Canvas c(direct);
    c.tools().pen.color = kBlue;
    c.tools().brush.color = kRed;
    c.rectangle({2, 3, 22, 15});
    c.ellipse({30, 2, 55, 20});
    c.polygon({{5, 30}, {20, 20}, {30, 38}});
    c.polyline({{35, 25}, {58, 38}, {40, 38}});
    c.tools().brush = {platform::BrushStyle::DiagCross, kGreen, {}};
    c.roundRect({22, 22, 34, 34}, 6, 6);
    EXPECT_EQ(played, direct);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_FALSE(report.truncated);
    // Eleven records lie between the header and the end record: three object creations, three
    // selections and five shapes.
    EXPECT_EQ(report.records, 13);  // header and end record included
}

// A 20 x 10 frame played into 80 x 20 scales by 4 across and 2 down. The rectangle's frame x
// 10..20 therefore becomes pixels 40..80, and the left half stays blank.
TEST(EmfPlayback, FrameIsStretchedIntoTheDestination) {
    EmfWriter w(QSize(20, 10));
    w.selectObject(0x80000000u | 4);  // black brush
    w.selectObject(0x80000000u | 8);  // null pen
    w.rectangle(QRect(10, 0, 10, 10));
    const QImage img = render(w.finish(), 80, 20);
    EXPECT_EQ(inked(img, QRect(0, 0, 40, 20)), 0);
    // A null pen leaves a rectangle one pixel smaller each way, scaled 4 x 2.
    EXPECT_GE(inked(img, QRect(40, 0, 40, 20)), 36 * 16);
    // Pixel (60, 10) maps back to frame (15, 5), the middle of the rectangle.
    EXPECT_EQ(img.pixel(60, 10), qRgb(0, 0, 0));
}

TEST(EmfPlayback, WorldTransformAndMappingMoveShapes) {
    EmfWriter w(QSize(40, 40));
    w.selectObject(0x80000000u | 4);
    w.selectObject(0x80000000u | 8);
    // Turned a quarter about the origin, then moved right: (0..10, 0..4) lands at x 36..40.
    w.setWorldTransform(QTransform(0, 1, -1, 0, 40, 0));
    w.rectangle(QRect(0, 0, 11, 5));
    // After the reset, the second rectangle is placed only by the window and viewport mapping,
    // which multiplies by 4: QRect(1, 6, 3, 3) becomes pixels 4..16 by 24..36.
    w.setWorldTransform(QTransform());
    // Anisotropic: a window of 10 units onto a viewport of 40 pixels.
    w.setMapMode(8);
    w.setWindowExt(QSize(10, 10));
    w.setViewportExt(QSize(40, 40));
    w.rectangle(QRect(1, 6, 3, 3));
    const QImage img = render(w.finish(), 40, 40);
    EXPECT_EQ(img.pixel(38, 5), qRgb(0, 0, 0));  // the turned bar stands upright
    EXPECT_EQ(img.pixel(30, 2), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 30), qRgb(0, 0, 0));  // (1..4, 6..9) x 4
    EXPECT_EQ(img.pixel(2, 30), qRgb(255, 255, 255));
}

// The clip is saved before it is narrowed, so restoreDC drops the x < 10 limit. Without the
// restore, that limit and the later x 20..40 clip would intersect to nothing. The meta region then
// keeps x 20..40 in force beneath the excluded x 30..40 strip.
TEST(EmfPlayback, ClipSaveRestoreAndMetaRegion) {
    EmfWriter w(QSize(40, 20));
    w.selectObject(0x80000000u | 4);
    w.saveDC();
    w.intersectClipRect(QRect(0, 0, 10, 20));
    w.rectangle(QRect(0, 0, 20, 10));  // only x < 10 painted
    w.restoreDC();
    w.intersectClipRect(QRect(20, 0, 20, 20));
    w.setMetaRegion();
    w.excludeClipRect(QRect(30, 0, 10, 20));
    w.rectangle(QRect(0, 10, 40, 10));  // x 20..29 only
    const QImage img = render(w.finish(), 40, 20);
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(15, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(25, 15), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(5, 15), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(35, 15), qRgb(255, 255, 255));
}

// The red triangle covers the points where x + y < 20, so (3, 3) is inside it and (17, 17) is not.
// The black rectangle comes after the circle path becomes the clip, so it paints only inside the
// circle of radius 10 centred at (30, 30). Pixel (21, 21) lies about 12.7 from that centre, so it
// stays white.
TEST(EmfPlayback, PathsFillAndClip) {
    EmfWriter w(QSize(40, 40));
    w.selectObject(w.createBrush(0, kRed));
    w.beginPath();
    w.moveTo({0, 0});
    w.lineTo({20, 0});
    w.lineTo({0, 20});
    w.closeFigure();
    w.endPath();
    w.fillPath();
    w.beginPath();
    w.ellipse(QRect(20, 20, 20, 20));
    w.endPath();
    w.selectClipPath(5);
    w.selectObject(0x80000000u | 4);
    w.rectangle(QRect(0, 0, 40, 40));
    const QImage img = render(w.finish(), 40, 40);
    EXPECT_EQ(img.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(17, 17), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 0));  // inside the clip path
    EXPECT_EQ(img.pixel(21, 21), qRgb(255, 255, 255));
}

// Each source pixel of the 2 x 2 image becomes a 10 x 10 block of the 20 x 20 destination. The
// half-transparent black over white gives 255 x (1 - 128/255), which is about 127.
TEST(EmfPlayback, BitmapsStretchAndBlend) {
    QImage four(2, 2, QImage::Format_RGB32);
    four.setPixel(0, 0, qRgb(255, 0, 0));
    four.setPixel(1, 0, qRgb(0, 255, 0));
    four.setPixel(0, 1, qRgb(0, 0, 255));
    four.setPixel(1, 1, qRgb(0, 0, 0));
    QImage half(1, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(0, 0, 0, 128));
    EmfWriter w(QSize(40, 20));
    w.stretchDIBits(QRect(0, 0, 20, 20), four);
    w.alphaBlend(QRect(20, 0, 20, 20), half);
    const QImage img = render(w.finish(), 40, 20);
    EXPECT_EQ(img.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(15, 4), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(4, 15), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(15, 15), qRgb(0, 0, 0));
    const int grey = qRed(img.pixel(30, 10));
    EXPECT_NEAR(grey, 127, 2);
}

// The advances place the second glyph 150 pixels after the first, whatever the glyph widths are.
// The empty band shows that the player uses the recorded advances.
TEST(EmfPlayback, TextFollowsItsAdvances) {
    EmfWriter w(QSize(200, 40));
    w.selectObject(w.createFont(-20, QStringLiteral("ＭＳ ゴシック")));
    w.setBkMode(1);
    w.setTextColor(kBlue);
    w.textOut({0, 5}, QStringLiteral("IＩ"), {150, 20});
    const QImage img = render(w.finish(), 200, 40);
    EXPECT_GT(inked(img, QRect(0, 0, 20, 40)), 10);
    EXPECT_EQ(inked(img, QRect(25, 0, 120, 40)), 0);  // the gap the first advance leaves
    EXPECT_GT(inked(img, QRect(150, 0, 20, 40)), 10);
}

// Deleting the pen frees slot 0, and the next object takes the lowest free slot instead of going
// after the palette in slot 2. The second pen therefore lands in slot 3.
TEST(WmfPlayback, LowestFreeSlotAndMapping) {
    // 1000 units of 1000 per inch: 96 pixels at 96 per inch.
    WmfWriter w(QRect(0, 0, 1000, 500), 1000);
    w.setMapMode(8);
    w.setWindowOrg({0, 0});
    w.setWindowExt({100, 50});
    const int pen = w.createPen(5, 0, 0);      // slot 0
    const int first = w.createBrush(0, kRed);  // slot 1
    w.createPalette();                         // slot 2, never drawn
    w.deleteObject(pen);
    const int second = w.createBrush(0, kBlue);  // takes slot 0 again
    EXPECT_EQ(second, 0);
    w.selectObject(first);
    w.rectangle(QRect(0, 0, 50, 50));
    w.selectObject(second);
    w.rectangle(QRect(50, 0, 50, 50));
    const int nullPen = w.createPen(5, 0, 0);
    w.selectObject(nullPen);
    // This record is only counted as skipped in the report; it neither stops playback nor draws
    // anything.
    w.escape(0x000F, QByteArray(8, '\x7F'));
    PlayReport report;
    const QImage img = render(w.finish(), 100, 50, &report);
    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(75, 25), qRgb(0, 0, 255));
    EXPECT_EQ(report.kind, Kind::Wmf);
    EXPECT_EQ(report.skipped.at(QStringLiteral("ESCAPE")), 1);
}

// The text is stored in Shift-JIS, two bytes per character, so the advances come one per byte. The
// 40 on the first byte places the second character at x 40, which leaves x 25..38 empty.
TEST(WmfPlayback, ShiftJisTextArcsAndBitmaps) {
    WmfWriter w(QRect(0, 0, 120, 60), 96);
    w.selectObject(w.createFont(-24, QStringLiteral("ＭＳ 明朝")));
    w.setBkMode(1);
    w.textOut({0, 0}, QStringLiteral("日本"), {40, 0, 24, 0});
    w.selectObject(w.createBrush(0, kGreen));
    // The ellipse is centred at (90, 30). The pie runs from (120, 30) to (90, 0), so (105, 15)
    // falls inside the green fill and (75, 45) falls outside it.
    w.arc(WmfRecord::Pie, QRect(60, 0, 60, 60), {120, 30}, {90, 0});  // a quarter pie, upper right
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    // The 2 x 1 bitmap is stretched to 40 x 20, so x 0..19 turns red and x 20..39 turns blue.
    w.stretchDib(QRect(0, 40, 40, 20), two);
    const QImage img = render(w.finish(), 120, 60);
    EXPECT_GT(inked(img, QRect(0, 0, 24, 30)), 20);
    EXPECT_EQ(inked(img, QRect(25, 0, 14, 30)), 0);
    EXPECT_GT(inked(img, QRect(40, 0, 20, 30)), 20);
    EXPECT_EQ(img.pixel(105, 15), qRgb(0, 160, 0));
    EXPECT_EQ(img.pixel(75, 45), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(30, 50), qRgb(0, 0, 255));
}
