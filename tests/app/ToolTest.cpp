// corvane-tool run as a separate process, as scripts and users run it.
#include "album/LabelData.h"
#include "document/ProductInfo.h"
#include "document/storage/DocNameList.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamErrors.h"
#include "platform/InstanceLock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <array>

namespace {

// Runs the command-line tool as a child process through the fixture's run, which returns its exit
// code, standard output and standard error. The tests check these along with the files the tool
// leaves behind. They expect exit code 0 on success, 1 when the work itself fails and 2 for a
// usage error. Results go to standard output and messages to standard error. Files are made in the
// fixture's temporary folder, and ScopedEnv sets the environment the child runs in.
class Tool : public ToolFixture {};

TEST_F(Tool, MacroExpandsWithTheProgramTable) {
    // The names come from the program's own macro table, and the output ends with a newline.
    ToolRun r = run({"macro", "$(AppName) - $(VerID)"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Vellumo - 1.0\n");

    // --define overrides a table entry and adds a new one, and the override reaches the macros
    // that use it. Quotes around a defined value are stripped by default, so X gives q.
    r = run(
        {"macro", "--define", "AppName=Other", "--define", "X=\"q\"", "$(SysMsgAlreadyRun)$(X)"});
    EXPECT_EQ(r.out, "Otherは、すでに実行中ですq\n");
    r = run({"macro", "--no-quote-strip", "--define", "X=\"q\"", "$(X)"});
    EXPECT_EQ(r.out, "\"q\"\n");

    // An undefined macro exits with 1, prints nothing on standard output and names the macro on
    // standard error.
    r = run({"macro", "$(Nope)"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "未定義のNopeマクロが使用されています\n");
    EXPECT_NE(run({"macro"}).code, 0);
}

TEST_F(Tool, SettingsRoundTrip) {
    // Getting a key that was never set exits with 1.
    EXPECT_EQ(run({"settings", "get", "CDPath"}).code, 1);
    EXPECT_EQ(run({"settings", "set", "CDPath", "/media/disc"}).code, 0);
    EXPECT_EQ(run({"settings", "set", "DefaultShowHint", "0"}).code, 0);
    // Key names are matched ignoring case, and list prints NAME=VALUE with the spelling used when
    // the key was set.
    ToolRun r = run({"settings", "get", "cdpath"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "/media/disc\n");
    EXPECT_EQ(run({"settings", "list"}).out, "CDPath=/media/disc\nDefaultShowHint=0\n");
}

TEST_F(Tool, HistoryListsAreTheProgramsOwn) {
    // Trace: the first three adds give 3, 2, 1, newest first. Adding /A/1.VLD matches /a/1.vld
    // ignoring case, so that entry is replaced by the new spelling at the top, giving 1.VLD, 3, 2
    // within the limit of three.
    for (const char* f : {"/a/1.vld", "/a/2.vld", "/a/3.vld", "/A/1.VLD"})
        ASSERT_EQ(run({"history", "OpenFileHistory", "add", f, "--limit", "3"}).code, 0);
    EXPECT_EQ(run({"history", "OpenFileHistory", "list"}).out, "/A/1.VLD\n/a/3.vld\n/a/2.vld\n");
    // --limit on list only shortens the output; the full list after the removal below still holds
    // the older entry.
    EXPECT_EQ(run({"history", "OpenFileHistory", "list", "--limit", "2"}).out,
              "/A/1.VLD\n/a/3.vld\n");
    EXPECT_EQ(run({"history", "OpenFileHistory", "remove", "/a/3.VLD"}).code, 0);
    EXPECT_EQ(run({"history", "OpenFileHistory", "list"}).out, "/A/1.VLD\n/a/2.vld\n");
    EXPECT_EQ(run({"history", "OpenFileHistory", "clear"}).code, 0);
    EXPECT_EQ(run({"history", "OpenFileHistory", "list"}).out, "");
    // A macro that names no key with a folder part.
    ToolRun bad = run({"history", "AppName", "list"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("History用のキーがセットされていません"));
}

TEST_F(Tool, OpenCheckRefusesWhatTheWindowRefuses) {
    dir.write("bad.vld", "not an album");
    // A file that is not an album exits with 1 and shows the same two-line message the window
    // shows.
    ToolRun r = run({"album", "open-check", dir.file("bad.vld")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "このファイルは「Vellumo」のファイルでないか、\r\nファイルが壊れています\n");
    const QString album = dir.file("a.vld");
    ASSERT_EQ(
        run({"album", "new", VELLUMO_BIN_DIR "/corvane.ppr", "写真用紙 L判 フチなし", album}).code,
        0);
    r = run({"album", "open-check", album});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = run({"album", "export-picture", album, "--sheet", "2", dir.file("face.bmp")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QImage face(dir.file("face.bmp"));
    // L size at one pixel per 0.1 mm, laid out wider than high.
    EXPECT_EQ(face.size(), QSize(1270, 890));
}

TEST_F(Tool, VersionAndDoctor) {
    ToolRun v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_TRUE(v.out.startsWith("corvane-tool 1.0"));

    ToolRun d = run({"doctor"});
    EXPECT_EQ(d.code, 0) << d.out.toStdString() << d.err.toStdString();
    // doctor runs the program's start checks and prints one line per condition and a result line.
    // It exits with 0 when all the checks pass.
    EXPECT_TRUE(d.out.contains("ecNeedPrinter: ok (PDFファイル)"));
    EXPECT_TRUE(d.out.contains("result: the program can start"));

    // With the program already running, the doctor reports that it could not start.
    ScopedEnv rt("XDG_RUNTIME_DIR", dir.path());
    auto lock = platform::InstanceLock::tryAcquire("Vellumo.1.0.Quilmont.Japan");
    ASSERT_TRUE(lock);
    d = run({"doctor"});
    EXPECT_EQ(d.code, 1);
    EXPECT_TRUE(d.out.contains("ecExclusive: FAILED"));
    EXPECT_TRUE(d.err.contains("Vellumoは、すでに実行中です"));
    EXPECT_NE(run({"no-such-command"}).code, 0);
}

TEST_F(Tool, DoctorListsTemporariesOfInterruptedSaves) {
    // In the user data folder (where the catalogue lies too) and beside a file named on
    // the command line; not elsewhere, and not files that only look alike.
    const QString inData = dir.write("data/Vellumo/1.0/.UserPaper.ppr.Q7w2Zx", "half");
    const QString album = dir.write("albums/trip.vld", "album");
    const QString besideAlbum = dir.write("albums/.trip.vld.a1B2c3", "half");
    const QString otherFile = dir.write("albums/.other.vld.a1B2c3", "half");
    const QString lookalike = dir.write("data/Vellumo/1.0/.settings.backup1", "x");
    ToolRun d = run({"doctor", album});
    EXPECT_TRUE(d.out.contains("temporary file left by an interrupted save: " + inData))
        << d.out.toStdString();
    EXPECT_TRUE(d.out.contains("temporary file left by an interrupted save: " + besideAlbum));
    EXPECT_FALSE(d.out.contains(otherFile));
    EXPECT_FALSE(d.out.contains(lookalike));
    EXPECT_TRUE(d.out.contains("result: the program can start"));
    // Listed only: nothing is deleted.
    EXPECT_TRUE(QFileInfo::exists(inData));
    EXPECT_TRUE(QFileInfo::exists(besideAlbum));
    // Without the album on the command line, its folder is not searched.
    EXPECT_FALSE(run({"doctor"}).out.contains(besideAlbum));
}

TEST_F(Tool, ImageOutputsReplaceTheFileAndKeepItsMode) {
    const QString out = dir.write("out/face.png", "old picture");
    // The existing file gets mode 0640; the render must replace its content and still keep that
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0640), 0);
    ToolRun r = run({"text", "render", "--size", "10", "--box", "0,0,200,100", "Abc", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(out).size().isEmpty(), false);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Hidden entries are listed too, so a dot-named temporary left behind would show up here.
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"face.png"});

    // A folder that cannot be written: a message naming the file, nothing left behind.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("out")).constData(), 0500), 0);
    if (::access(QFile::encodeName(dir.file("out")).constData(), W_OK) != 0) {
        // The old content is kept so the test can show that the failed render leaves the file
        // untouched.
        const QByteArray before = [&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        r = run({"text", "render", "--size", "10", "--box", "0,0,200,100", "Xyz", out});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
        EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"face.png"});
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    ::chmod(QFile::encodeName(dir.file("out")).constData(), 0700);
}

TEST_F(Tool, HelpShowsTheUsageOfEveryCommandOrOfOne) {
    const ToolRun all = run({"help"});
    ASSERT_EQ(all.code, 0);
    // Without a command the same usage is an error.
    const ToolRun none = run({});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err, all.out);

    // Each command's line of the usage is what `help COMMAND` shows, and a command's usage
    // error shows the same.
    QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("使い方: corvane-tool <コマンド> [引数...]"));
    for (const QString& line : lines) {
        ASSERT_TRUE(line.startsWith("  ")) << line.toStdString();
        const QString synopsis = line.mid(2);
        const ToolRun one = run({"help", synopsis.section(u' ', 0, 0)});
        EXPECT_EQ(one.code, 0);
        EXPECT_TRUE(one.out.startsWith("使い方: corvane-tool " + synopsis + "\n"))
            << one.out.toStdString();
    }
    const QString papersUsage = QStringLiteral(
        "使い方: corvane-tool papers FILE [--extras] | export CATALOGUE OUT.ppb [NAME...] | "
        "import IN CATALOGUE | update CATALOGUE UPDATE.ppr | companies CATALOGUE | match "
        "CATALOGUE NAME [--group GROUP] [--user] | design CATALOGUE PAPER ALBUM.vld | "
        "check-update [--url U] [--proxy HOST:PORT|direct [--proxy-user U --proxy-password P]] | "
        "fetch-update CATALOGUE [same options] | unpack IN.ppz OUT.ppr | propose-name CATALOGUE | "
        "register CATALOGUE MODEL --name N --group G --maker M --size WxH (--grid CxR [--face WxH] "
        "[--offset L,T] [--gap R,B] | --free L,T,W,H...) [--purpose P] [--shape S] [--photo-size "
        "S] [--allow-overlap] | edit CATALOGUE NAME [same options, all optional] | select CATALOGUE "
        "[--printer NAME] [--group G] [--photo-size S] [--sort name|size] [--desc] | details "
        "CATALOGUE NAME [--orientation landscape|portrait] [--reversal 0|1|2] | sizes CATALOGUE\n");
    // An unknown option to papers prints the same usage on standard error with exit code 2.
    EXPECT_EQ(run({"help", "papers"}).out, papersUsage);
    const ToolRun papers = run({"papers", "--all"});
    EXPECT_EQ(papers.code, 2);
    EXPECT_EQ(papers.err, papersUsage);
    // help for stream adds a line after the synopsis explaining that - stands for standard input
    // or standard output.
    EXPECT_EQ(
        run({"help", "stream"}).out,
        "使い方: corvane-tool stream dump FILE | build [--resource NAME | --list] TEXTFILE "
        "OUTFILE\n  FILE, TEXTFILE に - を指定すると標準入力、OUTFILE に - を指定すると標準出力\n");

    const ToolRun unknown = run({"help", "frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    // help with an unknown command gives the message and then the full usage, with code 2. Naming
    // two commands is also a usage error.
    EXPECT_EQ(unknown.err, "不明なコマンドです: frobnicate\n" + all.out);
    EXPECT_EQ(run({"help", "macro", "settings"}).code, 2);
}

TEST_F(Tool, OptionsAreParsedAndWordsAfterAVerbKeptAsTheyAre) {
    // A value starting with "-" after the verb is a value, not an option.
    EXPECT_EQ(run({"settings", "set", "Offset", "-5"}).code, 0);
    EXPECT_EQ(run({"settings", "get", "Offset"}).out, "-5\n");
    // Options may come after the text; "--" ends the options.
    EXPECT_EQ(run({"macro", "$(X)", "--define", "X=1"}).out, "1\n");
    // --define=NAME=VALUE is the joined form, and after -- the text -$(X) is not taken as an
    // option.
    EXPECT_EQ(run({"macro", "--define=X=2", "--", "-$(X)"}).out, "-2\n");
    EXPECT_EQ(run({"macro", "--unknown", "x"}).code, 2);
    const ToolRun define = run({"macro", "x", "--define"});
    // --define as the last word has no value, which gives exit code 2 and a message.
    EXPECT_EQ(define.code, 2);
    EXPECT_EQ(define.err, "--define には NAME=VALUE を指定してください\n");
}

// A stream error's offset is not part of its message: the tool shows it on a line of its
// own below, whether the command reports the error itself or the error ends the command.
TEST_F(Tool, StreamErrorsShowTheOffsetBelowTheMessage) {
    // These seven bytes end early. The reader stops at offset 5, which is printed on a second line
    // after the message.
    const QString cut = dir.write("cut.bin", QByteArray("TPF0\x03TX", 7));
    ToolRun r = run({"stream", "dump", cut});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ストリームからの読み込みエラー\nオフセット: 5\n");

    // An album whose document record breaks off inside a property.
    const QString album = dir.file("album.vld");
    {
        TLabelData d;
        d.DataName = QStringLiteral("旅行");
        d.SaveToFile(album);
        TTemporaryStorage storage;
        storage.LoadFrom(album);
        QByteArray info =
            TDocStream(storage, storagemode::Read, QStringLiteral("DataInfo")).ReadToEnd();
        // Keeping 12 bytes from the start of DataName leaves the eight-byte name and four bytes
        // more, so the record ends inside that property.
        const qsizetype at = info.indexOf("DataName");
        ASSERT_GT(at, 0);
        info.truncate(at + 12);
        // The cut record is written back in Create mode, and the storage is saved to the album
        // file.
        TDocStream(storage, storagemode::Create, QStringLiteral("DataInfo")).WriteBytes(info);
        storage.SaveTo(album);
    }
    QString expected;
    // Loading the album in this process gives the exact message and offset that the tool must
    // print.
    try {
        TLabelData d;
        d.LoadFromFile(album);
        FAIL() << "the damaged album opened";
    } catch (const EStreamError& e) {
        ASSERT_TRUE(e.Offset());
        EXPECT_FALSE(e.message().contains(QString::number(*e.Offset())));
        expected = e.message() + "\nオフセット: " + QString::number(*e.Offset()) + "\n";
    }
    EXPECT_TRUE(expected.startsWith("TDataInfo.DataName の読み込み中のエラー : "))
        << expected.toStdString();
    r = run({"album", "info", album});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, expected);
}

// One product record that does not read is reported; the others are still listed.
TEST_F(Tool, ProductsListsEveryReadableEntryAndReportsTheOthers) {
    const QString file = dir.file("products.cdb");
    std::array<TProductInfo, 8> records;
    // Records 0 and 1 are creator defaults, 2 to 4 stay reserved and 5 to 7 are products 0 to 2.
    // The header therefore counts 3 products, including the unreadable one.
    for (int i = 0; i < 2; ++i) records[size_t(i)].MakeCreatorDefaults();
    records[5].Items().Items(0)->Info().Assign(QStringList{QStringLiteral("一つ目")});
    records[7].Items().Items(0)->Info().Assign(QStringList{QStringLiteral("三つ目")});
    qsizetype cutAt = 0;
    {
        TTemporaryStorage storage;
        TDocStreamList list(storage, QStringLiteral("Infos\\NameList"));
        for (size_t i = 0; i < records.size(); ++i) {
            TMemoryStream bytes;
            WriteComponentResource(bytes, QStringLiteral("ProductInfo"), records[i]);
            QByteArray data = bytes.Data();
            // cutAt keeps the cut length, which is an upper bound for the offset reported below.
            if (i == 6) data.truncate(cutAt = data.size() / 2);  // product 1 breaks off
            list.OpenElementStream(list.AddElement(), storagemode::Create)->WriteBytes(data);
        }
        storage.SaveTo(file);
    }
    const ToolRun r = run({"products", file});
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), "products\t3");
    QStringList entries;
    // Lines that start with a tab are details; each entry keeps its index and kind columns.
    for (const QString& line : lines)
        if (!line.startsWith(u'\t') && !line.startsWith("products"))
            entries << line.section(u'\t', 0, 1);
    // Index 6, which is product 1, is missing, and the others are still listed.
    EXPECT_EQ(entries, (QStringList{"0\tcreator-ja", "1\tcreator-en", "2\treserved", "3\treserved",
                                    "4\treserved", "5\tproduct 0", "7\tproduct 2"}));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t一つ目")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t三つ目")));
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Standard error holds two lines: the failing record's index with the stream message, and then
    // the offset.
    ASSERT_EQ(err.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(err[0].startsWith("製品情報 6 を読み込めません: ")) << err[0].toStdString();
    EXPECT_TRUE(err[0].endsWith("ストリームからの読み込みエラー")) << err[0].toStdString();
    ASSERT_TRUE(err[1].startsWith("オフセット: "));
    bool ok = false;
    const qint64 offset = err[1].section(u' ', 1).toLongLong(&ok);
    EXPECT_TRUE(ok && offset > 0 && offset <= cutAt) << err[1].toStdString();
}

}  // namespace
