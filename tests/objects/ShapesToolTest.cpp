// corvane-tool objects, jan and render with shapes and barcodes; an independent barcode
// reader (zbarimg) decodes what render draws; a face written while these classes were kept
// as data dumps the same after a round trip through them.
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/JANCode.h"
#include "objects/Shapes.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

// kCatalogue is a catalogue file found through VELLUMO_BIN_DIR at build time. kCard names a paper
// in it, and render draws on that paper's face.
const QString kCatalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
const QString kCard = QStringLiteral("はがき フチあり");

// Adds each object to a TDOList and saves the list to a new file in the temporary directory. It
// returns the path so the tool commands can read the list back.
QString saveList(const TempDir& dir, const QString& name,
                 const std::vector<TDrawObject*>& objects) {
    TDOList list;
    for (TDrawObject* o : objects) list.Add(o);
    const QString path = dir.file(name);
    TFileStream stream(path, TFileStream::Create);
    list.SaveToStream(stream);
    return path;
}

// Runs the VELLUMO_TOOL binary with the given arguments in the temporary directory. The returned
// ToolRun carries the exit code, the standard output and the standard error.
ToolRun tool(const TempDir& dir, const QStringList& args) {
    return RunTool(QStringLiteral(VELLUMO_TOOL), args, dir);
}

// What zbarimg reads in a picture: "EAN-13:digits" lines.
QString zbar(const QString& png) {
    // When zbarimg is not on the path, the function returns a message instead of decoder output.
    // Every contains() check then fails and prints that message, rather than passing or crashing.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (program.isEmpty()) return QStringLiteral("zbarimg missing (scripts/install-deps)");
    QProcess p;
    p.start(program, {QStringLiteral("--quiet"), png});
    // Waits at most 60000 ms (one minute). Only standard output is returned, trimmed, so the
    // decoder's one line per symbol can be searched with contains().
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QByteArray fromHexFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // simplified() turns the file's line breaks into single spaces, and those spaces are removed
    // before fromHex. An unreadable file gives an empty array, which the caller's ASSERT_FALSE
    // stops at.
    return QByteArray::fromHex(f.readAll().simplified().replace(' ', ""));
}

}  // namespace

// Bounds are printed one object per line as index, class name, left, top, right and bottom,
// separated by tabs. The line from (0,0) to (100,0) is reported 5 units beyond each end and each
// side. The rectangle, with frame width 0, reports exactly its logical bounds.
TEST(ShapesTool, ObjectBoundsAndHits) {
    TempDir dir;
    TLOLine line;
    line.SetEnd({100, 0});
    TLORect rect;
    rect.SetLogBounds({0, -20, 200, 100});
    rect.SetFrameWidth(0);
    TLOJANCode jan;
    jan.SetLogBounds({500, 500, 800, 600});
    const QString list = saveList(dir, "objects.lst", {&line, &rect, &jan});

    const ToolRun bounds = tool(dir, {"objects", "bounds", list});
    ASSERT_EQ(bounds.code, 0) << bounds.err.toStdString();
    const QStringList lines = bounds.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("0\tTLOLine\t-5\t-5\t105\t5"));
    EXPECT_EQ(lines[1], QStringLiteral("1\tTLORect\t0\t-20\t200\t100"));
    EXPECT_EQ(lines[2], QStringLiteral("2\tTLOJANCode\t500\t500\t800\t600"));

    // The topmost object under the point: the rectangle lies above the line.
    EXPECT_EQ(tool(dir, {"objects", "hit", list, "50,0"}).out.trimmed(), QStringLiteral("1"));
    // (250,0) lies outside all three objects, so the tool prints -1 instead of failing.
    EXPECT_EQ(tool(dir, {"objects", "hit", list, "250,0"}).out.trimmed(), QStringLiteral("-1"));
    EXPECT_EQ(tool(dir, {"objects", "hit", list, "600,550"}).out.trimmed(), QStringLiteral("2"));
    // A point written as "6x0" instead of "x,y" gives exit code 2. A list file that does not exist
    // gives exit code 1.
    EXPECT_EQ(tool(dir, {"objects", "hit", list, "6x0"}).code, 2);
    EXPECT_EQ(tool(dir, {"objects", "hit", dir.file("missing.lst"), "0,0"}).code, 1);
}

TEST(ShapesTool, JanModulesAndBars) {
    TempDir dir;
    const ToolRun modules = tool(dir, {"jan", "modules", "49123456"});
    ASSERT_EQ(modules.code, 0) << modules.err.toStdString();
    // The tool's module string must match the library's JANModules for the same 8 digits, and it
    // is 81 characters long.
    EXPECT_EQ(modules.out.trimmed(), JANModules(QStringLiteral("49123456")));
    EXPECT_EQ(modules.out.trimmed().size(), 81);
    const ToolRun bars = tool(dir, {"jan", "bars", "4901234567894", "--width", "1090"});
    ASSERT_EQ(bars.code, 0) << bars.err.toStdString();
    // With --width 1090, each output line is a bar's start and end, tab separated. The output must
    // begin with the bars at 70–80 and 90–100.
    EXPECT_TRUE(bars.out.startsWith(QStringLiteral("70\t80\n90\t100\n"))) << bars.out.toStdString();
    // Twelve digits are refused with exit code 2. So is bars without --width.
    EXPECT_EQ(tool(dir, {"jan", "modules", "490123456789"}).code, 2);
    EXPECT_EQ(tool(dir, {"jan", "bars", "4901234567894"}).code, 2);
}

TEST(ShapesTool, RenderedCodesDecodeWithAnIndependentReader) {
    TempDir dir;
    // Four codes are rendered: an upright EAN-13 and EAN-8, and copies of them turned 90 degrees
    // with other digits. Both orientations are checked with a reader that does not share this
    // program's code.
    TLOJANCode ean13, ean8, turned13, turned8;
    ean13.SetJANCode(QStringLiteral("4901234567894"));
    ean13.SetLogBounds({50, 50, 486, 300});  // 4 units per module
    ean13.Font()->SetName(QStringLiteral("IPAGothic"));
    ean13.Font()->SetSize(10);
    ean8.SetJANCode(QStringLiteral("49123456"));
    ean8.SetLogBounds({550, 50, 874, 300});
    ean8.SetShowFrame(true);
    ean8.Font()->Assign(*ean13.Font());
    // Assign copies ean13's settings, font included, into turned13. Its digits, bounds and angle
    // are then set again, so only the orientation and the number differ.
    turned13.Assign(ean13);
    turned13.SetJANCode(QStringLiteral("4512345678906"));
    turned13.SetLogBounds({50, 500, 486, 750});
    turned13.SetAngle(90);
    turned8.Assign(ean8);
    turned8.SetJANCode(QStringLiteral("96385074"));
    turned8.SetLogBounds({550, 500, 874, 750});
    turned8.SetAngle(90);
    const QString upright = saveList(dir, "upright.lst", {&ean13, &ean8});
    const QString turned = saveList(dir, "turned.lst", {&turned13, &turned8});
    // Each list is drawn at both resolutions. The output name depends only on the dpi, so the
    // second list overwrites the first list's picture. Each picture is decoded right after it is
    // written.
    for (const char* dpi : {"254", "600"}) {
        for (const QString& list : {upright, turned}) {
            const QString out = dir.file(QStringLiteral("codes-%1.png").arg(QLatin1String(dpi)));
            const ToolRun r =
                tool(dir, {"render", kCatalogue, kCard, "--objects", list, "--dpi", dpi, out});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            // 254 dpi: one logical unit (0.1 mm) per pixel across the 94 mm face.
            EXPECT_EQ(QImage(out).width(), QLatin1String(dpi) == QLatin1String("254") ? 940 : 2221);
            const QString read = zbar(out);
            const bool isTurned = list == turned;
            // Both codes lie in one picture, so the check is that each expected "type:digits" line
            // appears somewhere in the decoder output.
            EXPECT_TRUE(read.contains(isTurned ? QStringLiteral("EAN-13:4512345678906")
                                               : QStringLiteral("EAN-13:4901234567894")))
                << dpi << " " << read.toStdString();
            EXPECT_TRUE(read.contains(isTurned ? QStringLiteral("EAN-8:96385074")
                                               : QStringLiteral("EAN-8:49123456")))
                << dpi << " " << read.toStdString();
        }
    }
}

TEST(ShapesTool, KeptFaceDumpsTheSameAfterTheSwitch) {
    // kept-face.hex is a face written by the program while these classes were kept as
    // data (put into an album and read back out); a list read and written by the classes
    // themselves dumps the same.
    RegisterDrawObjectClasses();
    // The three registrations come before the list is loaded from the kept bytes.
    RegisterShapeClasses();
    RegisterJANCodeClass();
    TempDir dir;
    const QByteArray kept = fromHexFile(QStringLiteral(VELLUMO_SHAPES_CORPUS "/kept-face.hex"));
    ASSERT_FALSE(kept.isEmpty());
    const QString keptFile = dir.file("kept.lst");
    {
        QFile f(keptFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    TDOList list;
    {
        TFileStream in(keptFile, TFileStream::OpenRead);
        list.LoadFromStream(in);
    }
    // The kept face holds at least six objects. Each must have bounds with positive width and
    // height, and the last must be a barcode.
    ASSERT_GE(list.Count(), 6);
    QStringList classes;
    for (TDrawObject* o : list) {
        classes << o->ClassType().name();
        const TRect b = o->GetBounds();
        EXPECT_TRUE(b.Right > b.Left && b.Bottom > b.Top) << o->ClassType().name().toStdString();
    }
    EXPECT_TRUE(dynamic_cast<TLOJANCode*>(list[list.Count() - 1]) != nullptr);
    const QString again = dir.file("again.lst");
    {
        TFileStream out(again, TFileStream::Create);
        list.SaveToStream(out);
    }
    // The objects are freed once the list has been saved again. The comparison below uses only the
    // two files, dumped by the tool.
    list.FreeAll();
    const ToolRun before = tool(dir, {"stream", "dump", keptFile});
    const ToolRun after = tool(dir, {"stream", "dump", again});
    ASSERT_EQ(before.code, 0) << before.err.toStdString();
    ASSERT_EQ(after.code, 0) << after.err.toStdString();
    // The tool's dump of the original bytes and its dump of the re-saved list must be identical,
    // and the dump must contain a decorated line.
    EXPECT_EQ(after.out, before.out);
    EXPECT_TRUE(before.out.contains(QStringLiteral("TLODecoLine")));

    // The tool's album path paints them: a rendered face is not blank where they lie.
    const QString png = dir.file("kept.png");
    ASSERT_EQ(tool(dir, {"render", kCatalogue, kCard, "--objects", keptFile, png}).code, 0);
    const QImage image(png);
    // Every third pixel in each direction is sampled. A sample counts as dark when its gray value
    // is below 200, and more than 1000 dark samples are required. On failure, the class names read
    // from the face are printed.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) dark += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(dark, 1000) << classes.join(u' ').toStdString();
}

TEST(ShapesTool, RendersASheetOfShapesAndBarcodes) {
    // Gradient-framed and rounded rectangles, an ellipse, arcs both ways, a thick line, a
    // decorated line and three barcodes on a postcard face. With VELLUMO_SHOTS set, the
    // picture and the list are copied there for a look.
    TempDir dir;
    // The vector owns every object. add() moves a unique_ptr in and hands back the typed raw
    // pointer, so each object can be set up by its own type.
    std::vector<std::unique_ptr<TDrawObject>> objects;
    const auto add = [&objects](auto o) {
        auto* raw = o.get();
        objects.push_back(std::move(o));
        return raw;
    };
    auto* framed = add(std::make_unique<TLORect>());
    framed->SetLogBounds({60, 60, 460, 300});
    // The 40-unit frame is painted with a horizontal gradient (angle 0) around a filled inside.
    framed->SetFrameWidth(40);
    framed->FrameColor()->SetKind(cskGradation);
    framed->FrameColor()->SetGradAngle(0);
    // Colours are given with red in the low byte. The pixel checks below see them byte-swapped, as
    // QRgb: 0xE0F0FF reads back as 0xFFF0E0, and 0xC0FFFF as 0xFFFFC0.
    framed->FillColor()->SetColor(0xE0F0FF);
    framed->SetFillInside(true);
    auto* turned = add(std::make_unique<TLORect>());
    turned->SetLogBounds({560, 80, 900, 280});
    turned->SetFrameWidth(25);
    turned->FrameColor()->SetKind(cskGradation);
    turned->FrameColor()->SetGradAngle(90);
    turned->SetAngle(15);
    auto* rounded = add(std::make_unique<TLORect>());
    rounded->SetLogBounds({60, 360, 460, 560});
    rounded->SetRoundRect(true);
    rounded->SetFrameWidth(20);
    rounded->FrameColor()->SetColor(0x008000);
    auto* ellipse = add(std::make_unique<TLOCircle>());
    ellipse->SetLogBounds({560, 360, 900, 560});
    ellipse->SetFrameWidth(15);
    ellipse->FrameColor()->SetColor(0xC00000);
    ellipse->FillColor()->SetColor(0xC0FFFF);
    ellipse->SetFillInside(true);
    auto* arcUp = add(std::make_unique<TLOCurve>());
    arcUp->SetStart({80, 720});
    arcUp->SetEnd({440, 720});
    // The arc runs from (80,720) to (440,720) with bulge 100. The check at (260,620), the midpoint
    // raised by 100, expects the arc's colour there. arcDown's negative bulge bends the other way.
    arcUp->SetBulge(100);
    arcUp->SetLineWidth(16);
    arcUp->LineColor()->SetColor(0x0000C0);
    auto* arcDown = add(std::make_unique<TLOCurve>());
    arcDown->SetStart({560, 640});
    arcDown->SetEnd({900, 640});
    arcDown->SetBulge(-120);
    arcDown->SetLineWidth(24);
    arcDown->LineColor()->SetKind(cskGradation);
    auto* line = add(std::make_unique<TLOLine>());
    line->SetStart({80, 820});
    line->SetEnd({900, 880});
    line->SetLineWidth(12);
    auto* deco = add(std::make_unique<TLODecoLine>());
    // The tile is a 60×30 yellow image with a 20×20 block (x and y from 5 to 24) in another
    // colour. It becomes the decorated line's image.
    QImage tile(60, 30, QImage::Format_RGB32);
    tile.fill(qRgb(255, 220, 0));
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x) tile.setPixel(x, y, qRgb(200, 0, 80));
    deco->Image()->SetGraphic(std::make_unique<TSafetyBitmap>(tile));
    deco->SetStart({80, 960});
    deco->SetEnd({900, 1000});
    deco->SetLineWidth(40);
    auto* ean13 = add(std::make_unique<TLOJANCode>());
    ean13->SetLogBounds({60, 1080, 496, 1300});
    ean13->SetJANCode(QStringLiteral("4901234567894"));
    ean13->Font()->SetName(QStringLiteral("IPAGothic"));
    ean13->Font()->SetSize(10);
    auto* ean8 = add(std::make_unique<TLOJANCode>());
    ean8->SetLogBounds({560, 1080, 884, 1300});
    ean8->SetJANCode(QStringLiteral("49123456"));
    ean8->SetShowFrame(true);
    ean8->Font()->SetName(QStringLiteral("IPAGothic"));
    ean8->Font()->SetSize(10);
    auto* slanted = add(std::make_unique<TLOJANCode>());
    slanted->SetLogBounds({560, 1330, 884, 1450});
    slanted->SetJANCode(QStringLiteral("96385074"));
    // The slanted code hides its digits and is turned 8 degrees. Only the EAN-13 and the EAN-8 are
    // required to decode.
    slanted->SetShowNumber(false);
    slanted->SetAngle(8);

    std::vector<TDrawObject*> raw;
    for (auto& o : objects) raw.push_back(o.get());
    const QString list = saveList(dir, "sheet.lst", raw);
    const QString png = dir.file("sheet.png");
    const ToolRun r = tool(dir, {"render", kCatalogue, kCard, "--objects", list, png});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.width(), 940);  // the face is 94 mm wide: one unit per pixel
    // Masks off the alpha byte so pixels compare with plain 0xRRGGBB values.
    const auto at = [&image](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // x = 45 lies 15 units left of the rectangle's left edge at 60. So the 40-unit frame is
    // expected to reach outside the logical bounds.
    EXPECT_NE(at(45, 180), 0xFFFFFFu);   // the gradient frame
    EXPECT_EQ(at(260, 180), 0xFFF0E0u);  // the inside fill
    EXPECT_EQ(at(260, 360), 0x008000u);  // the rounded frame's top edge
    // (730,460) is the centre of the ellipse's bounds, 560–900 by 360–560.
    EXPECT_EQ(at(730, 460), 0xFFFFC0u);  // the ellipse's inside
    EXPECT_EQ(at(260, 620), 0xC00000u);  // the top of the upward arc
    const QString read = zbar(png);
    EXPECT_TRUE(read.contains(QStringLiteral("EAN-13:4901234567894"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("EAN-8:49123456"))) << read.toStdString();
    const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
    if (!shots.isEmpty()) {
        // Each copy is preceded by a remove, because QFile::copy does not overwrite a file that
        // already exists.
        QFile::remove(shots + "/shapes-sheet.png");
        QFile::copy(png, shots + "/shapes-sheet.png");
        QFile::remove(shots + "/shapes-sheet.lst");
        QFile::copy(list, shots + "/shapes-sheet.lst");
    }
}
