// corvane-tool scan against SANE's test backend, and a scanned test pattern placed on a
// disc label's face through render.

#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "imaging/codecs/Bmp.h"
#include "objects/ImageObject.h"
#include "scanner/Messages.h"
#include "scanner/TwainImage.h"
#include "tests/support/ToolRunner.h"

#include <QFile>
#include <QImage>

#include <sane/sane.h>

namespace {

// Every test gets a configuration folder of its own in which only SANE's test backend is loaded,
// with two devices and the same scan area as the scanner fixture, so picture sizes follow from the
// resolution alone: 100 dpi gives 200 by 100 pixels, and 50 dpi gives 100 by 50.
class ScanToolTest : public ToolFixture {
protected:
    // config_ is set in the initialiser list, so SANE_CONFIG_DIR already points into the folder
    // before the body writes the files. It is restored when the fixture is destroyed.
    ScanToolTest() : config_("SANE_CONFIG_DIR", dir.file("sane.d")) {
        dir.write(QStringLiteral("sane.d/dll.conf"), "test\n");
        dir.write(QStringLiteral("sane.d/test.conf"),
                  "number_of_devices 2\nresolution 100\n"
                  "tl_x 0.0\ntl_y 0.0\nbr_x 50.85\nbr_y 25.45\n");
    }

    // Returns a null image when the file was never written, so the size and format checks fail
    // instead of reading a missing file.
    QImage bmp(const QString& name) {
        QFile f(dir.file(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return codecs::ReadBmp(f.readAll());
    }

private:
    ScopedEnv config_;
};

}  // namespace

// number_of_devices 2 gives exactly two lines, each starting with the device name and a tab.
TEST_F(ScanToolTest, ListsTheSources) {
    const ToolRun r = run({"scan", "list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"test:0\t"));
    EXPECT_TRUE(lines[1].startsWith(u"test:1\t"));
}

// 16-bit colour at 100 dpi gives 200 by 100. With --log, the tool prints its TWAIN trace, which is
// checked here only by its text.
TEST_F(ScanToolTest, AcquiresOnePictureOrEveryPageOfTheFeeder) {
    ToolRun r = run({"scan", "acquire", dir.file("colour.bmp"), "--mode", "Color", "--depth", "16",
                     "--resolution", "100", "--log"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bmp("colour.bmp").size(), QSize(200, 100));
    EXPECT_TRUE(r.out.contains(u"(0006)NativeTransfer"));
    EXPECT_TRUE(r.out.contains(u"(0000)CloseSource"));

    // The feeder run on the second device saves the first page under the given name and later
    // pages as numbered files. The test expects page-10.bmp and no page-11.bmp. Line art at 50 dpi
    // gives 100 by 50 one-bit pictures.
    r = run({"scan", "acquire", dir.file("page.bmp"), "--device", "test:1", "--mode", "Lineart",
             "--resolution", "50", "--source", "adf", "--multiple"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bmp("page.bmp").format(), QImage::Format_Mono);
    EXPECT_EQ(bmp("page.bmp").size(), QSize(100, 50));
    EXPECT_EQ(bmp("page-10.bmp").size(), QSize(100, 50));
    EXPECT_FALSE(QFile::exists(dir.file("page-11.bmp")));

    // An unknown mode ends with code 2, which sets it apart from code 1 for a failed acquisition.
    EXPECT_EQ(run({"scan", "acquire", dir.file("x.bmp"), "--mode", "Sepia"}).code, 2);
}

// read-return-value makes the backend answer reads with that status. The tool must exit with 1,
// report the status's text, and leave no output file behind.
TEST_F(ScanToolTest, AJamFailsWithTheSaneStatus) {
    const ToolRun r = run({"scan", "acquire", dir.file("jam.bmp"), "--option",
                           "read-return-value=SANE_STATUS_JAMMED"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(msg::twainError(SANE_STATUS_JAMMED))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("jam.bmp")));
}

TEST_F(ScanToolTest, ScannedPatternPlacedOnAFace) {
    ToolRun r = run({"scan", "acquire", dir.file("pattern.bmp"), "--mode", "Color", "--resolution",
                     "100", "--option", "test-picture=Color pattern"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage scanned = bmp("pattern.bmp");
    ASSERT_EQ(scanned.size(), QSize(200, 100));

    // release() hands the raw pointer over to the list, so the unique_ptr no longer deletes it.
    std::unique_ptr<TLOImage> object = MakeTwainImage(scanned);
    object->SetLogBounds({330, 100, 830, 350});  // above the centre hole
    // The inner block closes the stream before render opens the list file.
    const QString list = dir.file("objects.lst");
    {
        TDOList objects;
        objects.Add(object.release());
        TFileStream stream(list, TFileStream::Create);
        objects.SaveToStream(stream);
    }
    // When VELLUMO_SHOTS is set, the face is saved there as a screenshot; otherwise it goes to the
    // test's folder.
    const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
    const QString out =
        shots.isEmpty() ? dir.file("face.png") : shots + QStringLiteral("/scan-on-disc-face.png");
    r = run({"render", QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"),
             QStringLiteral("CD/DVDラベル 2面 内径41mm"), "--objects", list, "--dpi", "127", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage face(out);
    ASSERT_FALSE(face.isNull());
    // The pattern's pure red, green and blue stripes appear on the face.
    bool red = false, green = false, blue = false;
    // Every pixel is scanned. The loose thresholds let through pixels whose colours have shifted a
    // little on the way to the face.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QRgb p = face.pixel(x, y);
            red |= qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            green |= qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
            blue |= qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
        }
    EXPECT_TRUE(red && green && blue);
}
