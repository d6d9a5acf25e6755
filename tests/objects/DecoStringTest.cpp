// Decorated strings and their glyph store: the order of the glyph files and how fonts wrap
// round them, glyph widths, fonts and pictures that give no glyph, angles, turned bounds
// and hit tests, the turned picture's resolution cap, rendering turned by 30 degrees and
// painters on several threads.
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/FaceObjects.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/DecoString.h"
#include "objects/ImageFont.h"
#include "objects/ImageObjectClasses.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <thread>

namespace {

QImage solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A glyph folder of `count` pictures named so that the case-insensitive order of their
// full paths is their number: "g000.bmp", "G001.bmp", ... spread over two sub-folders,
// plus hidden files and folders that must be skipped.
void writeGlyphFolder(const TempDir& dir, int count,
                      const std::function<QImage(int)>& picture = {}) {
    for (int i = 0; i < count; ++i) {
        const QString sub = i < count / 2 ? QStringLiteral("a") : QStringLiteral("B");
        const QString name = QStringLiteral("%1/%2%3.bmp")
                                 .arg(sub)
                                 .arg(QChar(i % 2 ? u'G' : u'g'))
                                 .arg(i, 3, 10, QLatin1Char('0'));
        dir.write(name, codecs::WriteBmp(picture ? picture(i) : solid(10 + i % 5, 10, i)));
    }
    dir.write(QStringLiteral("a/.hidden.bmp"), codecs::WriteBmp(solid(4, 4, 0)));
    dir.write(QStringLiteral(".cache/x.bmp"), codecs::WriteBmp(solid(4, 4, 0)));
}

// Sets the store's folder for one test and empties it afterwards.
struct GlyphFolder {
    explicit GlyphFolder(const QString& folder) { SetImageFontFolder(folder); }
    ~GlyphFolder() { SetImageFontFolder(QString()); }
};

QRgb rgb(const QImage& img, QPoint p) {
    return img.pixel(p) & 0xFFFFFF;
}

}  // namespace

TEST(ImageFont, GlyphFilesAreSortedAndFontsWrapRoundThem) {
    TempDir dir;
    writeGlyphFolder(dir, 128);
    const GlyphFolder folder(dir.path());
    const QStringList files = ImageFontFiles();
    ASSERT_EQ(files.size(), 128);  // the hidden file and folder are left out
    for (int i = 0; i < 128; ++i)
        EXPECT_TRUE(files[i].endsWith(QStringLiteral("%1.bmp").arg(i, 3, 10, QLatin1Char('0')),
                                      Qt::CaseInsensitive))
            << files[i].toStdString();

    TImageFont font;
    EXPECT_EQ(font.GlyphIndex(u'A'), 0);
    EXPECT_EQ(font.GlyphIndex(u'?'), 63);
    EXPECT_EQ(font.GlyphIndex(u' '), -1);
    EXPECT_EQ(font.GlyphIndex(u'-'), -1);
    font.SetFontNo(2);
    EXPECT_EQ(font.GlyphIndex(u'A'), 64);  // the 65th file
    font.SetFontNo(3);
    EXPECT_EQ(font.GlyphIndex(u'A'), 0);  // wraps round to the first
    EXPECT_EQ(font.GlyphIndex(u'b'), 27);
    // Font numbers below 1 read as 1; huge ones do not overflow.
    for (const int n : {0, -5, INT_MIN}) {
        font.SetFontNo(n);
        EXPECT_EQ(font.GlyphIndex(u'C'), 2) << n;
    }
    font.SetFontNo(INT_MAX);
    EXPECT_EQ(font.GlyphIndex(u'A'), int((int64_t(INT_MAX) - 1) * 64 % 128));

    // Touching every picture keeps at most 64 of them.
    for (int i = 0; i < 128; ++i) EXPECT_FALSE(GlyphStorePicture(i).image.isNull());
    EXPECT_EQ(GlyphStoreCachedCount(), 64);
}

TEST(ImageFont, WidthsFollowHeightAndMissingGlyphsTakeAThird) {
    TempDir dir;
    // "A" is 20 x 30, "b" 10 x 30; file 2 ("C") has no rows at all, file 3 ("D") is
    // no picture.
    writeGlyphFolder(dir, 64, [](int i) {
        if (i == 0) return solid(20, 30, qRgb(255, 0, 0));
        if (i == 27) return solid(10, 30, qRgb(0, 0, 255));
        return solid(8, 8, qRgb(0, 255, 0));
    });
    const GlyphFolder folder(dir.path());
    const QStringList files = ImageFontFiles();
    // A bitmap header of 5 x 0 pixels, and bytes that are no picture.
    QByteArray noRows("BM", 2);
    for (const uint32_t v : {54u, 0u, 54u, 40u, 5u, 0u, 0x00180001u, 0u, 0u, 0u, 0u, 0u, 0u})
        noRows.append(reinterpret_cast<const char*>(&v), 4);
    dir.write(QDir(dir.path()).relativeFilePath(files[2]), noRows);
    dir.write(QDir(dir.path()).relativeFilePath(files[3]), QByteArray("not a picture"));
    SetImageFontFolder(dir.path());

    TLODecoString deco;
    deco.SetLogBounds({0, 0, 1000, 300});
    EXPECT_EQ(deco.Font().Height(), 300);
    deco.SetText(QStringLiteral("A b"));
    EXPECT_EQ(deco.Font().GlyphWidth(u'A'), 200);
    EXPECT_EQ(deco.Font().GlyphWidth(u'b'), 100);
    EXPECT_EQ(deco.Font().GlyphWidth(u' '), 100);
    EXPECT_EQ(deco.Font().GlyphWidth(u'C'), 100);  // unreadable: no glyph
    EXPECT_EQ(deco.Font().GlyphWidth(u'D'), 100);
    EXPECT_EQ(deco.CharacterPositions(1000), (std::vector<int>{0, 200, 300}));
    deco.SetAlign(2);
    EXPECT_EQ(deco.CharacterPositions(1000), (std::vector<int>{600, 800, 900}));
    // A two-byte character is two characters without glyphs.
    deco.SetAlign(0);
    deco.SetText(QStringLiteral("A漢b"));
    EXPECT_EQ(deco.CharacterPositions(1000), (std::vector<int>{0, 200, 300, 400}));

    // The object's height is the glyph height.
    deco.SetLogBounds({0, 0, 1000, 150});
    EXPECT_EQ(deco.Font().GlyphWidth(u'A'), 100);
    EXPECT_EQ(deco.CharacterPositions(1000), (std::vector<int>{0, 100, 150, 200}));

    // Drawing: only the glyphs paint; unreadable ones leave the canvas as it was.
    QImage page = solid(400, 100, qRgb(255, 255, 255));
    platform::Canvas canvas(page);
    deco.SetText(QStringLiteral("ACb"));
    deco.SetLogBounds({0, 0, 400, 60});
    deco.DrawCharacters(canvas, deco.LogBounds());
    EXPECT_EQ(rgb(page, {20, 30}), 0xFF0000u);
    EXPECT_EQ(rgb(page, {50, 30}), 0xFFFFFFu);  // "C": 20 units reserved, nothing drawn
    EXPECT_EQ(rgb(page, {65, 30}), 0x0000FFu);
}

TEST(ImageFont, AnEmptyStoreDrawsNothing) {
    SetImageFontFolder(QString());
    EXPECT_TRUE(ImageFontFiles().isEmpty());
    TLODecoString deco;
    deco.SetLogBounds({0, 0, 300, 90});
    deco.SetText(QStringLiteral("ABC"));
    EXPECT_EQ(deco.Font().GlyphIndex(u'A'), -1);
    EXPECT_EQ(deco.Font().GlyphWidth(u'A'), 30);
    QImage page = solid(300, 90, qRgb(255, 255, 255));
    platform::Canvas canvas(page);
    deco.DrawCharacters(canvas, deco.LogBounds());
    deco.SetAngle(45);
    deco.PaintTo(canvas);
    EXPECT_EQ(page, solid(300, 90, qRgb(255, 255, 255)));
    // A missing folder is an empty store too.
    SetImageFontFolder(QStringLiteral("/nonexistent/glyphs"));
    EXPECT_TRUE(ImageFontFiles().isEmpty());
    SetImageFontFolder(QString());
}

TEST(DecoString, AnglesStayWithinAFullTurnAndStreamBack) {
    RegisterImageObjectClasses();
    TLODecoString deco;
    const std::pair<int, int> cases[] = {{-90, 270}, {360, 0},       {-450, 270},   {-725, 355},
                                         {725, 5},   {INT_MIN, 232}, {INT_MAX, 127}};
    for (const auto& [in, stored] : cases) {
        deco.SetAngle(in);
        EXPECT_EQ(deco.Angle(), stored) << in;
    }
    EXPECT_EQ(NormalizeAngle(-360), 0);

    deco.SetLogBounds({10, 20, 410, 120});
    deco.SetText(QStringLiteral("Hello!"));
    deco.SetFontNo(3);
    deco.SetAlign(1);
    deco.SetAngle(-30);
    TMemoryStream s;
    WriteComponentStream(s, deco);
    TMemoryStream in(s.Data());
    std::unique_ptr<TComponent> back(ReadComponentStream(in));
    auto* read = dynamic_cast<TLODecoString*>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text(), QStringLiteral("Hello!"));
    EXPECT_EQ(read->FontNo(), 3);
    EXPECT_EQ(read->Align(), 1);
    EXPECT_EQ(read->Angle(), 330);
    EXPECT_EQ(read->Font().Height(), 100);

    TLODecoString copy;
    copy.Assign(*read);
    EXPECT_EQ(copy.Text(), read->Text());
    EXPECT_EQ(copy.FontNo(), 3);
    EXPECT_EQ(copy.Angle(), 330);
    EXPECT_EQ(copy.Align(), 1);
}

TEST(DecoString, TurnedBoundsHitTestAndSize) {
    TLODecoString deco;
    deco.SetLogBounds({0, 0, 400, 100});
    deco.SetAngle(90);
    EXPECT_EQ(deco.GetBounds(), (TRect{150, -150, 250, 250}));
    deco.SetAngle(30);
    const TRect b = deco.GetBounds();
    // 400 x 100 turned by 30 degrees: 400 cos + 100 sin by 400 sin + 100 cos.
    EXPECT_NEAR(b.Width(), 396, 2);
    EXPECT_NEAR(b.Height(), 287, 2);
    EXPECT_EQ(deco.HitTest({200, 50}), 1);
    // Inside the bounds, outside the turned rectangle: a corner of the box.
    EXPECT_EQ(deco.HitTest({b.Left + 5, b.Top + 5}), 0);
    EXPECT_EQ(deco.HitTest({5, 5}), 0);  // a corner of the unturned rectangle

    // The enclosing size sets the unturned size so that the turned box gets it.
    deco.SetEnclosingSize(b.Width() * 2, b.Height() * 2);
    EXPECT_NEAR(deco.Width(), 800, 2);
    EXPECT_NEAR(deco.Height(), 200, 2);
    EXPECT_EQ(deco.Font().Height(), deco.Height());
    deco.SetAngle(0);
    deco.SetEnclosingSize(300, 50);
    EXPECT_EQ(deco.LogBounds(), (TRect{0, 0, 300, 50}));
}

TEST(DecoString, RendersTurnedByThirtyDegrees) {
    TempDir dir;
    // "A" red, "B" blue, each square.
    writeGlyphFolder(dir, 64, [](int i) {
        return solid(10, 10, i == 0 ? qRgb(255, 0, 0) : i == 1 ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
    });
    const GlyphFolder folder(dir.path());

    const auto render = [](int angle) {
        TDOList list;
        auto deco = std::make_unique<TLODecoString>();
        deco->SetLogBounds({100, 150, 300, 250});  // centre (200, 200)
        deco->SetText(QStringLiteral("AB"));
        deco->SetAngle(angle);
        list.AddOwned(std::move(deco));
        TFaceInfo face;
        face.FaceRect = {0, 0, 400, 400};
        QImage out;
        RenderFaceObjects(face, list, out, 100, 254);  // one pixel per unit
        list.FreeAll();
        return out;
    };
    const QImage flat = render(0);
    const QImage turned = render(30);
    const QPoint c(200, 200);
    // Unturned: "A" on the left, "B" on the right, nothing above or below.
    EXPECT_EQ(rgb(flat, c + QPoint(-50, 0)), 0xFF0000u);
    EXPECT_EQ(rgb(flat, c + QPoint(50, 0)), 0x0000FFu);
    EXPECT_EQ(rgb(flat, c + QPoint(0, -53)), 0xFFFFFFu);
    EXPECT_EQ(rgb(flat, c + QPoint(0, 53)), 0xFFFFFFu);
    EXPECT_EQ(rgb(flat, c + QPoint(-92, 45)), 0xFF0000u);
    // Turned clockwise about the centre: "A" rises above the old top, "B" drops below
    // the old bottom, and the old corner is empty.
    EXPECT_EQ(rgb(turned, c + QPoint(0, -53)), 0xFF0000u);
    EXPECT_EQ(rgb(turned, c + QPoint(0, 53)), 0x0000FFu);
    EXPECT_EQ(rgb(turned, c + QPoint(-43, -25)), 0xFF0000u);  // the glyphs' centres, turned
    EXPECT_EQ(rgb(turned, c + QPoint(43, 25)), 0x0000FFu);
    EXPECT_EQ(rgb(turned, c + QPoint(-92, 45)), 0xFFFFFFu);
    // Between the glyphs and the turned picture's corners the face shows through.
    EXPECT_EQ(rgb(turned, c + QPoint(-150, -90)), 0xFFFFFFu);
}

TEST(DecoString, TurnedPictureIsCappedAndKept) {
    TempDir dir;
    writeGlyphFolder(dir, 64);
    const GlyphFolder folder(dir.path());

    const QSize capped = TLODecoString::TurnedLayerSize({30000, 30000});
    EXPECT_LE(int64_t(capped.width()) * capped.height(), TLODecoString::kMaxTurnedPixels);
    EXPECT_EQ(capped.width(), capped.height());
    EXPECT_EQ(TLODecoString::TurnedLayerSize({300, 100}), QSize(300, 100));
    EXPECT_EQ(TLODecoString::TurnedLayerSize({0, -7}), QSize(1, 7));
    const QSize wide = TLODecoString::TurnedLayerSize({1000000, 10});
    EXPECT_LE(int64_t(wide.width()) * wide.height(), TLODecoString::kMaxTurnedPixels);
    EXPECT_GT(wide.width(), 600000);

    // A string of 30000 x 30000 units on a canvas of one pixel per unit: the turned
    // picture is built from the capped layer, not from 900 million pixels.
    QImage page = solid(200, 200, qRgb(255, 255, 255));
    platform::Canvas canvas(page);
    {
        TLODecoString huge;
        huge.SetLogBounds({0, 0, 30000, 30000});
        huge.SetText(QStringLiteral("AB"));
        huge.SetAngle(30);
        huge.PaintTo(canvas);
        ASSERT_TRUE(huge.TurnedPicture());
        EXPECT_LE(int64_t(huge.TurnedPicture()->Width()) * huge.TurnedPicture()->Height(),
                  2 * TLODecoString::kMaxTurnedPixels);
    }

    // The turned picture is kept until something changes.
    TLODecoString deco;
    deco.SetLogBounds({0, 0, 200, 50});
    deco.SetText(QStringLiteral("AB"));
    deco.SetAngle(30);
    deco.PaintTo(canvas);
    ASSERT_TRUE(deco.TurnedPicture());
    EXPECT_EQ(deco.TurnedBuilds(), 1);
    deco.PaintTo(canvas);
    EXPECT_EQ(deco.TurnedBuilds(), 1);
    deco.SetLogBounds({10, 10, 210, 60});  // a move keeps the size but turns about a new centre
    deco.SetText(QStringLiteral("BA"));
    EXPECT_FALSE(deco.TurnedPicture());
    deco.PaintTo(canvas);
    EXPECT_EQ(deco.TurnedBuilds(), 2);
    deco.SetFontNo(2);  // the font's change empties it too
    EXPECT_FALSE(deco.TurnedPicture());
    deco.PaintTo(canvas);
    deco.SetAlign(2);
    EXPECT_FALSE(deco.TurnedPicture());
}

TEST(ImageFont, PaintersOnSeveralThreadsShareTheStore) {
    TempDir dir;
    writeGlyphFolder(dir, 128);
    const GlyphFolder folder(dir.path());
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &missing] {
            TImageFont font;
            QImage page(64, 16, QImage::Format_RGB32);
            platform::Canvas canvas(page);
            for (int i = 0; i < 300; ++i) {
                font.SetFontNo(1 + (i + t) % 2);
                const QChar ch = QStringLiteral("AZaz09!?")[(i * 7 + t) % 8];
                if (GlyphStorePicture((i * 37 + t) % 128).image.isNull()) ++missing;
                font.DrawGlyph(canvas, 0, ch, 0);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_LE(GlyphStoreCachedCount(), 64);
}
