// corvane-tool album on the shipped catalogue: a new album, objects put on a page, pages
// added up to the paper's limit, and the files read back by other compound file readers.
#include "tests/support/ToolRunner.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The path is the build-time directory macro joined with the catalogue file name. The tests here
// open the shipped catalogue read-only, and the papers test works on a copy of it.
const QString kCatalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");

// The header gives the object count, 2. "stream build --list" turns this text into the binary list
// file that "album put" and "album add" read. The same two objects are placed twice on sheet 2, so
// the info check later expects 4 objects.
const char* const kList = R"(list 2
object TLOWizardText
  Left = 300
  Top = 300
  Width = 1200
  Height = 300
  Text.Strings = ('Album 2026')
  Font.Name = 'IPAPGothic'
  Font.Size = 45
end
object TLOCircle
  Left = 5
  FillColor.Color = clRed
  FillInside = True
end
)";

// Starts the program, waits up to 30 seconds and returns its standard output decoded as UTF-8. The
// exit code and standard error are not read, so a program that fails shows up only as missing
// lines in the checks that follow.
QString runExternal(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(ToolFixture, AlbumCommands) {
    // Sheets 0 and 1 are the covers and sheet 2 is page 1, so every page command below aims at
    // sheet 2.
    const QString album = dir.file("a.vld");
    ToolRun r = run({"album", "new", kCatalogue, "フォトアルバム用紙 A3 見開 写真4枚", album,
                     "--cover", "フォトアルバム用紙 A4 表紙"});
    // The album starts with one page on the page paper and both covers on the cover paper.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = dir.write("l.txt", kList);
    const QString list = dir.file("l.lst");
    ASSERT_EQ(run({"stream", "build", "--list", text, list}).code, 0);
    // "put" lays the list on face 0. "add" then places the same list again, and the info row
    // counts 4 objects, so "add" appends rather than replaces.
    r = run({"album", "put", album, "--sheet", "2", "--face", "0", list});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({"album", "add", album, "--sheet", "2", list});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({"album", "info", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The info row is tab-separated: sheet index, sheet name, paper name, face count, object count
    // and object types. The sheet name keeps its literal %d.
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("2\t新規シート%d\tフォトアルバム用紙 A3 見開 写真4枚\tfaces "
                                      "4\tobjects 4\tTLOWizardText TLOCircle")))
        << r.out.toStdString();

    // No page after a cover: its paper takes none.
    r = run({"album", "add-page", album, "--after", "0"});
    // Adding after sheet 0 means adding after the front cover. The cover paper's limit is one
    // page, and that limit is named in the message.
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("この用紙の制限ページ数（1ページ）を超えました")))
        << r.err.toStdString();
    // Pages up to the paper's six; the seventh is refused and the file keeps six.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(run({"album", "add-page", album, "--after", "2"}).code, 0);
    // With no --after this is the seventh page, one past the page paper's limit of six, so it must
    // fail.
    r = run({"album", "add-page", album});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("この用紙の制限ページ数（6ページ）を超えました")));
    r = run({"album", "info", album});
    // Eight sheets are the two covers plus the six pages the limit allows; the refused page left
    // no sheet behind.
    EXPECT_TRUE(r.out.contains(QStringLiteral("sheets: 8"))) << r.out.toStdString();

    const QString preview = dir.file("p.png");
    ASSERT_EQ(run({"album", "preview", album, "--sheet", "2", preview}).code, 0);
    const QImage small(preview);
    // The preview is scaled so its longer side is exactly 360 pixels, whatever the paper's
    // orientation.
    EXPECT_EQ(std::max(small.width(), small.height()), 360);
    const QString rendered = dir.file("r.png");
    ASSERT_EQ(run({"album", "render", album, "--sheet", "2", "--dpi", "50", rendered}).code, 0);
    const QImage big(rendered);
    // The render at 50 dpi and the preview have different scales. Their width-to-height ratios
    // must still agree within 0.01, so neither output crops or stretches the page.
    EXPECT_NEAR(double(big.width()) / big.height(), double(small.width()) / small.height(), 0.01);
    // The cover has no objects of its own, but its paper's background image shows.
    EXPECT_EQ(run({"album", "preview", album, "--sheet", "0", preview}).code, 0);

    // Other readers find the tree.
    const QString ole =
        runExternal("/usr/bin/python3", {"-c",
                                         "import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                         "print('\\n'.join('/'.join(e) for e in o.listdir()))",
                                         album});
    // Sheet 2's storage is named NameList2. The Python script prints each entry path joined by
    // '/', one per line, so every path is matched against whole lines.
    for (const char* path :
         {"DataInfo", "Sheets/NameList", "Sheets/NameList2/Info", "Sheets/NameList2/PaperInfo",
          "Sheets/NameList2/NameList0", "Sheets/NameList2/Preview0"})
        EXPECT_TRUE(ole.split('\n').contains(QString::fromLatin1(path))) << path;
    // The gsf tool's "cat" command writes the raw bytes of one stream to standard output.
    QProcess cat;
    cat.start("gsf", {"cat", album, "Sheets/NameList2/Info"});
    cat.waitForFinished(30000);
    const QByteArray info = cat.readAllStandardOutput();
    // The expected prefix is built with an explicit length of 10 because it contains NUL bytes,
    // where a plain C-string constructor would stop. On failure the first 16 bytes are shown in
    // hex, followed by gsf's error output.
    EXPECT_TRUE(info.startsWith(QByteArray("\xFF\x0A\x00INFO\x00\x30\x10", 10)))
        << info.left(16).toHex().toStdString() << cat.readAllStandardError().toStdString();
}

TEST_F(ToolFixture, AlbumFillPlacesPhotosUpToThePageLimit) {
    const QString album = dir.file("f.vld");
    ASSERT_EQ(run({"album", "new", kCatalogue, "フォトアルバム用紙 A3 見開 写真4枚", album}).code,
              0);
    QStringList args{"album", "fill", album};
    for (int i = 0; i < 26; ++i) {
        // Odd indices give 60 by 40 images and even ones 40 by 60, so p23 is 60x40.
        QImage photo(i % 2 ? 60 : 40, i % 2 ? 40 : 60, QImage::Format_RGB32);
        // The red part is i * 9, which stays within 0..225 for the 26 images.
        photo.fill(qRgb(i * 9, 100, 200));
        // Names are padded to two digits, p00 to p25, so each name in the info output is unique.
        const QString file = dir.file(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(photo.save(file, "BMP"));
        args << file;
    }
    // Six pages of four frames take 24 photos; the limit message ends the fill.
    ToolRun r = run(args);
    // Exit code 1 reports a fill cut short by the page limit rather than a failed start.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("この用紙の制限ページ数（6ページ）を超えました")))
        << r.err.toStdString();
    // One progress line, "n/26", is printed as each photo is placed.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("1/26\n2/26\n")));
    r = run({"album", "info", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The album grows to the six-page limit: the two covers plus six pages make eight sheets.
    EXPECT_TRUE(r.out.contains(QStringLiteral("sheets: 8")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tframe 3\t")));
    // Six pages of four frames hold 24 photos, p00 to p23. So p23 is the last photo placed and p24
    // never is.
    EXPECT_TRUE(r.out.contains(QStringLiteral("p23.bmp 60x40")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("p24.bmp")));

    // Deleting the first photo moves every later one back; the last frame empties. (A new
    // album lays the spread out wider than high, so the frames are landscape.)
    ASSERT_EQ(run({"album", "delete-photo", album, "--sheet", "2", "--frame", "0"}).code, 0);
    // Deleting frame 0 of sheet 2 moves p01 into that frame. The frame is 1740 by 1290 at 180,180,
    // wider than high.
    r = run({"album", "info", album});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tframe 0\t180,180 1740x1290\tp01.bmp")))
        << r.out.toStdString();
    // The info listing ends with the last frame of the last page, which is now empty and carries
    // correction 0.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("(empty)\tcorrection 0\n"))) << r.out.toStdString();
}

TEST_F(ToolFixture, PapersTakeTheirDesignFromAnAlbum) {
    const QString catalogue = dir.file("c.ppr");
    // "papers design" writes into the catalogue, so it works on this copy and the shipped file
    // stays unchanged.
    ASSERT_TRUE(QFile::copy(kCatalogue, catalogue));
    const QString paper = QStringLiteral("CD/DVDラベル 2面 内径41mm");
    const QString album = dir.file("d.vld");
    ASSERT_EQ(run({"album", "new", kCatalogue, paper, album}).code, 0);
    const QString list = dir.file("l.lst");
    ASSERT_EQ(run({"stream", "build", "--list", dir.write("l.txt", kList), list}).code, 0);
    // Objects go on face 1 only, while face 0 is left empty.
    ASSERT_EQ(run({"album", "put", album, "--sheet", "2", "--face", "1", list}).code, 0);
    ToolRun r = run({"papers", "design", catalogue, paper, album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The design summary gives the design flag, the label count and the face list as key=value
    // pairs separated by tabs.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("SeparatelyDesign=True\tLabelCount=2\tFaces=0,2"));
    // The --extras listing shows the same record under PaperImages, proving that the design was
    // stored in the copied catalogue.
    r = run({"papers", catalogue, "--extras"});
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("PaperImages\tSeparatelyDesign=True\tLabelCount=2\tFaces=0,2")))
        << r.out.toStdString();
    // A paper name the catalogue lacks makes the command fail.
    EXPECT_NE(run({"papers", "design", catalogue, QStringLiteral("無い用紙"), album}).code, 0);
}

TEST_F(ToolFixture, EditVerbsOfTheLayoutWindow) {
    const QString album = dir.file("e.vld");
    ASSERT_EQ(run({"album", "new", kCatalogue, "フォトアルバム用紙 A4 写真4枚", album, "--cover",
                   "フォトアルバム用紙 A4 表紙"})
                  .code,
              0);
    // These are six 8 by 6 blue PNGs. Six is two more than a page has frames, which forces a new
    // page during the drop.
    QStringList photos;
    for (int i = 0; i < 6; ++i) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        photos << dir.file(QStringLiteral("p%1.png").arg(i));  // the script splits at spaces
        ASSERT_TRUE(image.save(photos.back()));
    }
    const QString script = dir.write(
        "s.txt", QStringLiteral("sheet 2\npage insert\npage insert\nsheet 3\npage insert\n"
                                "zoom 400\nzoom in\nzoom 25\nzoom out\nstatus -15,20\n"
                                "drop %1\nsheet 0\npage insert\n")
                     .arg(photos.join(u' '))
                     .toUtf8());
    // Every script line writes one JSON line to standard output, so the 13 commands give 13 lines.
    const ToolRun r = run({"edit", album, "--answer", "yes", "--save", script});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13) << r.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"label\":\"1/1\""))) << lines[0].toStdString();
    // Inserting on page 2 of 3 makes page 3 of 4.
    EXPECT_TRUE(lines[4].contains(QStringLiteral("\"label\":\"3/4\""))) << lines[4].toStdString();
    EXPECT_TRUE(lines[6].contains(QStringLiteral("\"done\":false"))) << lines[6].toStdString();
    EXPECT_TRUE(lines[8].contains(QStringLiteral("\"done\":false"))) << lines[8].toStdString();
    // "status -15,20" shows the mouse at -1.5mm and 2.0mm, so a logical unit reads as a tenth of a
    // millimetre.
    EXPECT_TRUE(lines[9].contains(QStringLiteral("マウス(-1.5mm,2.0mm)")))
        << lines[9].toStdString();
    // Six photos from page 3: its four frames, then two on a page added after it.
    EXPECT_TRUE(lines[10].contains(QStringLiteral("\"filled\":2"))) << lines[10].toStdString();
    // Seven sheets are the two covers plus five pages: the starting page, three inserts and the
    // page the drop added.
    EXPECT_TRUE(lines[10].contains(QStringLiteral("\"sheets\":7"))) << lines[10].toStdString();
    EXPECT_TRUE(lines[10].contains(QStringLiteral("\"label\":\"4/5\""))) << lines[10].toStdString();
    // The cover takes no page.
    EXPECT_TRUE(lines[12].contains(QStringLiteral("\"enabled\":false"))) << lines[12].toStdString();

    // Without cover papers the covers have no face of their own: the editor starts on the
    // front cover all the same and lays page 1 out when it is shown.
    const QString plain = dir.file("plain.vld");
    ASSERT_EQ(run({"album", "new", kCatalogue, "フォトアルバム用紙 A4 写真4枚", plain}).code, 0);
    // The plain album is opened without --save or --answer and goes to page 1 before listing
    // handles.
    const ToolRun p = run({"edit", plain, dir.write("p.txt", "sheet 2\nhandles\n")});
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    EXPECT_TRUE(p.out.contains(QStringLiteral("\"label\":\"1/1\""))) << p.out.toStdString();

    // A standard photo size by name, its sides exchanged; an unknown name is refused.
    const ToolRun s = run({"edit", plain,
                           dir.write("z.txt",
                                     "sheet 2\nselect all\nphoto-size standard L判 swap\n"
                                     "photo-size standard 無い判\n")});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    const QStringList sized = s.out.split(u'\n', Qt::SkipEmptyParts);
    // The four lines answer sheet, select, and the two photo-size commands.
    ASSERT_EQ(sized.size(), 4) << s.out.toStdString();
    EXPECT_TRUE(sized[2].contains(QStringLiteral("\"done\":true"))) << sized[2].toStdString();
    const QJsonObject result = QJsonDocument::fromJson(sized[2].toUtf8()).object();
    const QJsonArray frames = result.value(QStringLiteral("selected")).toArray();
    // "select all" on the four-photo A4 paper selects its four frames.
    ASSERT_EQ(frames.size(), 4);
    for (const QJsonValue& f : frames) {
        const QJsonArray r = f.toArray();
        // Each frame is [left, top, right, bottom]. After the swap every frame is 1270 across and
        // 890 high, so the longer side lies horizontally.
        EXPECT_EQ(r[2].toInt() - r[0].toInt(), 1270);
        EXPECT_EQ(r[3].toInt() - r[1].toInt(), 890);
    }
    // An unknown size name yields an error line, yet the run still exits with code 0.
    EXPECT_TRUE(sized[3].contains(QStringLiteral("\"error\""))) << sized[3].toStdString();
}

TEST_F(ToolFixture, AlbumFieldsFollowTheRecords) {
    const QString album = dir.file("f.vld");
    ASSERT_EQ(run({"album", "new", kCatalogue, "フォトアルバム用紙 A4 写真1枚", album}).code, 0);
    // Two objects carry a field number and type and the third carries none. The "fields" listing
    // reports only the first two, which is why "plain" must not appear in it.
    const QString text = dir.write("f.txt", R"(list 3
object TLOText
  Text.Strings = ('?')
  FieldNo = 1
  FieldType = ftProduct
end
object TLOText
  Text.Strings = ('?')
  FieldNo = 3
  FieldType = ftCreatorEnglish
end
object TLOText
  Text.Strings = ('plain')
end
)");
    const QString list = dir.file("f.lst");
    ASSERT_EQ(run({"stream", "build", "--list", text, list}).code, 0);
    ASSERT_EQ(run({"album", "put", album, "--sheet", "2", list}).code, 0);

    // The C++ escape passes a backslash and an n to the tool. The listing shows the value with
    // that literal pair, and "changed 1" counts the one object updated.
    ToolRun r = run({"album", "fields", album, "--set", "product", "1", "夏の旅\\n2026"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "changed\t1");
    r = run({"album", "fields", album, "--set", "creator-en", "3", "+81 3 0000"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "changed\t1");
    r = run({"album", "fields", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The record line gives the item number, its name and its value. Each field line gives sheet
    // 2, face 0, the record name, the item number and the text.
    EXPECT_TRUE(r.out.contains("product\t1\tメインタイトル\t夏の旅\\n2026\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("field\t2\t0\tproduct\t1\t夏の旅\\n2026\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("field\t2\t0\tcreator-en\t3\t+81 3 0000\n")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("plain"));
    // An item the record does not have, and an unknown record.
    EXPECT_NE(run({"album", "fields", album, "--set", "product", "11", "x"}).code, 0);
    EXPECT_NE(run({"album", "fields", album, "--set", "maker", "1", "x"}).code, 0);
}
