/*
 * Checks the INI reader: it parses text, lines or raw bytes into sections and entries, looks names
 * up without case with the first match winning, and parses integers with fallbacks. It also picks
 * between UTF-8, with or without a BOM, and CP932, reports missing or oversized files on load, and
 * maps backslash paths from the file onto existing folders whatever their case. Each test builds
 * an IniFile from a fixed input and compares query results with values worked out by hand.
 */
#include "platform/IniFile.h"
#include "platform/ShiftJis.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

// ASSERT_TRUE only returns from this void helper, so a failed open skips the write and the failure
// is recorded, while the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Two sections, Color and COLOR, and three spellings of drv.258 show that names are compared
// without case and the search stops at the first match: value() gives first, not second or third.
TEST(IniFile, LookupIsCaseInsensitiveAndTheFirstDuplicateWins) {
    const IniFile ini =
        IniFile::fromText(QStringLiteral("[Color]\n"
                                         "Drv.258 = first\n"
                                         "DRV.258=second\n"
                                         "[other]\n"
                                         "x=1\n"
                                         "[COLOR]\n"
                                         "drv.258=third\n"
                                         "late=4\n"));
    EXPECT_EQ(ini.value("color", "drv.258"), QStringLiteral("first"));
    // late exists only in the second COLOR section, so a value lookup goes on to later sections of
    // the same name.
    EXPECT_EQ(ini.value("Color", "LATE"), QStringLiteral("4"));
    // x sits only in [other], so it is not found under Color and the optional is empty.
    EXPECT_FALSE(ini.value("Color", "x").has_value());
    // With a missing section the third argument is returned instead of an empty optional.
    EXPECT_EQ(ini.value("nope", "x", "fb"), QStringLiteral("fb"));
    // Enumeration returns every entry in file order, across sections of the same name.
    EXPECT_EQ(ini.keys("color"), (QStringList{"Drv.258", "DRV.258", "drv.258", "late"}));
    // Headers are kept as written and in file order, so a name repeated in other case is listed
    // again.
    EXPECT_EQ(ini.sectionNames(), (QStringList{"Color", "other", "COLOR"}));
    ASSERT_NE(ini.section("COLOR"), nullptr);
    // section() returns only the first section of the name, whose two entries are Drv.258 and
    // DRV.258.
    EXPECT_EQ(ini.section("COLOR")->entries.size(), 2u);  // the first section of the name
}

// orphan= comes before any header and is dropped, the header loses its blanks, CRLF endings are
// stripped, and the last line has no line ending at all.
TEST(IniFile, CommentsBlanksAndLinesWithoutValue) {
    const IniFile ini =
        IniFile::fromText(QStringLiteral("orphan=before any section\r\n"
                                         "  ; a comment\r\n"
                                         "[ Paper ]  \r\n"
                                         "  name with blanks  =  v ; kept  \r\n"
                                         "\r\n"
                                         "bare line\r\n"
                                         "empty=\r\n"
                                         ";k=v\r\n"
                                         "a=b=c"));
    EXPECT_EQ(ini.sectionNames(), QStringList{"Paper"});
    // Only a line starting with ; is a comment: a ; after the value stays in it, and blanks around
    // name and value are trimmed.
    EXPECT_EQ(ini.value("paper", "name with blanks"), QStringLiteral("v ; kept"));
    EXPECT_EQ(ini.value("paper", "empty"), QString());
    EXPECT_TRUE(ini.contains("paper", "empty"));
    // ;k=v is a comment line, so no entry named ;k exists.
    EXPECT_FALSE(ini.contains("paper", ";k"));
    // The first = splits the line, so the value of a keeps the second one.
    EXPECT_EQ(ini.value("paper", "a"), QStringLiteral("b=c"));
    const std::vector<IniEntry> entries = ini.entries("PAPER");
    // The four entries are name with blanks, bare line, empty and a; comment and blank lines are
    // not entries.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].name, QStringLiteral("bare line"));
    // A line with no = is an entry without a value, unlike empty=, which has an empty value.
    EXPECT_FALSE(entries[1].hasValue);
    EXPECT_TRUE(entries[2].hasValue);
}

// The value is trimmed before parsing, so " 258 " gives 258. Trailing junk, an empty value and a
// missing key all give the default.
TEST(IniFile, IntegerValues) {
    const IniFile ini = IniFile::fromLines({"[Id]", "a= 258 ", "b=-1", "c=12x", "d="});
    EXPECT_EQ(ini.intValue("id", "a", 0), 258);
    EXPECT_EQ(ini.intValue("id", "b", 0), -1);
    EXPECT_EQ(ini.intValue("id", "c", 7), 7);
    EXPECT_EQ(ini.intValue("id", "d", 7), 7);
    EXPECT_EQ(ini.intValue("id", "missing", 9), 9);
}

// The same text as plain UTF-8, as UTF-8 behind a BOM and as CP932 must give the same sections and
// values, so fromBytes decides the encoding from the bytes alone.
TEST(IniFile, Utf8WithAndWithoutBomAndCp932) {
    const QString text = QStringLiteral("[Color]\nきれい=写真,はやい\n");
    const IniFile plain = IniFile::fromBytes(text.toUtf8());
    const IniFile bom = IniFile::fromBytes("\xEF\xBB\xBF" + text.toUtf8());
    const IniFile sjis = IniFile::fromBytes(toCp932(text));
    for (const IniFile* ini : {&plain, &bom, &sjis}) {
        EXPECT_EQ(ini->sectionNames(), QStringList{"Color"});
        EXPECT_EQ(ini->value("color", QStringLiteral("きれい")), QStringLiteral("写真,はやい"));
    }
    // A BOM on CP932 text is not a thing; bytes that are not UTF-8 are CP932 whole.
    EXPECT_EQ(IniFile::decode(QByteArray("\x83\x41")), QStringLiteral("ア"));
}

// load reports through the bool whether the file was read. A missing file and a file one byte over
// maxFileSize both give an empty IniFile and false, and the .dat name shows that the extension
// does not matter.
TEST(IniFile, LoadReportsMissingAndOversizedFiles) {
    QTemporaryDir dir;
    bool ok = true;
    EXPECT_TRUE(IniFile::load(dir.filePath("absent.ini"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    writeFile(dir.filePath("q.dat"), "[Color]\r\nx=1\r\n");
    EXPECT_EQ(IniFile::load(dir.filePath("q.dat"), &ok).value("color", "x"), QStringLiteral("1"));
    EXPECT_TRUE(ok);
    QFile big(dir.filePath("big.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize grows the file to one byte past the limit without writing any content.
    ASSERT_TRUE(big.resize(IniFile::maxFileSize + 1));
    big.close();
    EXPECT_TRUE(IniFile::load(dir.filePath("big.ini"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// resolveIniPath matches the backslash path one component at a time against the folders under
// base.
TEST(IniFile, WindowsPathsResolveCaseInsensitively) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data/Frames"));
    writeFile(dir.filePath("Data/Frames/Flower.PNG"), "x");
    writeFile(dir.filePath("Data/Frames/flower.png"), "y");  // an exact match wins
    const QString base = dir.path();
    // Both spellings exist here, and the exact-case one is preferred.
    EXPECT_EQ(resolveIniPath(QStringLiteral("data\\FRAMES\\flower.png"), base),
              base + "/Data/Frames/flower.png");
    // With no exact match, Flower.PNG is taken over flower.png because F sorts before f in
    // case-sensitive order.
    EXPECT_EQ(resolveIniPath(QStringLiteral("DATA\\frames\\FLOWER.png"), base),
              base + "/Data/Frames/Flower.PNG");
    // Of several candidates the first in case-sensitive name order is taken.
    // Missing components are kept as written, after the ones that exist.
    EXPECT_EQ(resolveIniPath(QStringLiteral("data\\New\\a.png"), base), base + "/Data/New/a.png");
    // Absolute Windows paths lose the drive and are taken from the root.
    EXPECT_EQ(resolveIniPath(
                  base.sliced(1).prepend("C:\\").replace('/', '\\') + "\\DATA\\Frames\\FLOWER.png",
                  QStringLiteral("/elsewhere")),
              base + "/Data/Frames/Flower.PNG");
}
