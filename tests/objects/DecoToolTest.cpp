// corvane-tool decofont (glyph folders) and ole info (the OLE objects of an album face).
#include "album/LabelData.h"
#include "drawing/DOList.h"
#include "imaging/codecs/Bmp.h"
#include "objects/OleObject.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/cfb/CompoundFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QtEndian>

namespace {

QImage solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

}  // namespace

// Adds nothing to ToolFixture; the tests use its temporary folder `dir` and its `run`, which
// returns the exit code and the captured output and error text.
class DecoTool : public ToolFixture {};

TEST_F(DecoTool, ListsGlyphFoldersAndWritesGlyphs) {
    const QString glyphs = dir.file(QStringLiteral("glyphs"));
    // Seventy glyph files, 00 to 39 in Set1 and 40 to 69 in set2. File i is 6 + i % 3 pixels wide
    // and has red level i, so a written glyph shows which file it came from; for example, file 64
    // is 7 wide.
    for (int i = 0; i < 70; ++i)
        dir.write(QStringLiteral("glyphs/%1/%2.bmp")
                      .arg(i < 40 ? QStringLiteral("Set1") : QStringLiteral("set2"))
                      .arg(i, 2, 10, QLatin1Char('0')),
                  codecs::WriteBmp(solid(6 + i % 3, 9, qRgb(i, 0, 200))));
    // A hidden file at the folder's root is skipped, so the listing holds 70 file lines plus one
    // summary line.
    dir.write(QStringLiteral("glyphs/.x.bmp"), codecs::WriteBmp(solid(1, 1, 0)));
    const ToolRun ls = run({QStringLiteral("decofont"), QStringLiteral("ls"), glyphs});
    ASSERT_EQ(ls.code, 0) << ls.err.toStdString();
    const QStringList lines = ls.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 71);
    // Each line holds the index, the font number, the character, the size and the path. Index 0 is
    // "A" of font 1, and index 64 starts font 2 with "A" again.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0\t1\tA\t6x9\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Set1/00.bmp")));
    EXPECT_TRUE(lines[64].startsWith(QStringLiteral("64\t2\tA\t7x9\t")));
    EXPECT_TRUE(lines[64].endsWith(QStringLiteral("set2/64.bmp")));
    EXPECT_EQ(lines[70], QStringLiteral("70 files, 2 fonts"));

    // "b" of font 2 wraps round to file 27 + 64 - 70 = 21.
    const QString png = dir.file(QStringLiteral("b.png"));
    const ToolRun glyph =
        run({QStringLiteral("decofont"), QStringLiteral("glyph"), glyphs, QStringLiteral("b"), png,
             QStringLiteral("--font"), QStringLiteral("2")});
    ASSERT_EQ(glyph.code, 0) << glyph.err.toStdString();
    // File 21 is 6 + 21 % 3 = 6 pixels wide and has red level 21, so size and colour both prove
    // the wrap.
    const QImage written(png);
    EXPECT_EQ(written.size(), QSize(6, 9));
    EXPECT_EQ(written.pixel(2, 2) & 0xFFFFFF, qRgb(21, 0, 200) & 0xFFFFFFu);

    // "-" maps to no glyph, so the command exits with 1 and the error text names the character.
    const ToolRun none = run(
        {QStringLiteral("decofont"), QStringLiteral("glyph"), glyphs, QStringLiteral("-"), png});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("「-」の飾り文字がありません")))
        << none.err.toStdString();
    const ToolRun missing = run(
        {QStringLiteral("decofont"), QStringLiteral("ls"), dir.file(QStringLiteral("nothing"))});
    // A missing folder is a run failure (1), while a call without a subcommand gets the separate
    // exit code 2.
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(run({QStringLiteral("decofont")}).code, 2);
}

TEST_F(DecoTool, OleInfoListsTheObjectsOfAFace) {
    // An embedded object whose storage holds a 4 x 2 bitmap presentation.
    const QString cfbPath = dir.file(QStringLiteral("object.cfb"));
    {
        QByteArray pres;
        const auto put = [&pres](uint32_t v) {
            char b[4];
            qToLittleEndian(v, b);
            pres.append(b, 4);
        };
        // mid(14) drops the 14-byte bitmap file header and leaves the DIB that follows the
        // presentation header in the stream.
        const QByteArray dib = codecs::WriteBmp(solid(4, 2, qRgb(0, 128, 0))).mid(14);
        for (const uint32_t v :
             {0xFFFFFFFFu, 8u, 4u, 1u, 0xFFFFFFFFu, 0u, 0u, 1000u, 500u, uint32_t(dib.size())})
            put(v);
        auto cf = platform::cfb::CompoundFile::create(cfbPath);
        cf->root().createStream(QStringLiteral("\x02OlePres000")).write(0, pres + dib);
        cf->close();
    }
    QFile f(cfbPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray storage = f.readAll();
    // The object's data is a 12-byte little-endian block: the OLE signature, an int32 1 and the
    // storage's byte count, followed by the compound file itself.
    QByteArray block(12, '\0');
    qToLittleEndian(TLOOLE::kSignature, block.data());
    qToLittleEndian(int32_t(1), block.data() + 4);
    qToLittleEndian(int32_t(storage.size()), block.data() + 8);

    const QString album = dir.file(QStringLiteral("ole.vld"));
    {
        // An album whose sheet 2 has one 1000 x 1480 face; the OLE object is saved on face 0.
        TLabelData d;
        d.SelectSheet(2);
        TMatrixPaperInfo paper;
        paper.SetPortraitSize(1000, 1480);
        paper.FaceWidth = 1000;
        paper.FaceHeight = 1480;
        paper.FaceCountX = 1;
        paper.FaceCountY = 1;
        d.SetSheetPaper(paper);
        TDOList list;
        auto ole = std::make_unique<TLOOLE>();
        ole->SetLogBounds({10, 20, 510, 270});
        ole->LoadData(block + storage);
        list.AddOwned(std::move(ole));
        d.SaveFaceObjects(0, list);
        list.FreeAll();
        d.SaveToFile(album);
    }
    const ToolRun info = run({QStringLiteral("ole"), QStringLiteral("info"), album,
                              QStringLiteral("--sheet"), QStringLiteral("2")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    // The expected line holds the object's index, its bounds, the aspect, the storage size taken
    // from the block, and the presentation's graphic class with its 4 x 2 size.
    EXPECT_EQ(info.out.trimmed(),
              QStringLiteral("0\t10,20,510,270\taspect 1\tstorage %1\tTSafetyBitmap 4x2\n"
                             "1 OLE objects")
                  .arg(storage.size()));
    // Without --sheet, info fails as a usage error with 2.
    EXPECT_EQ(run({QStringLiteral("ole"), QStringLiteral("info"), album}).code, 2);
}
