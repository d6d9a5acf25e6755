// The content the build generates: every file a catalogue names exists, every image ID is
// unique and four characters long, every template opens as an album, `content ls` counts
// what the sources list, and the generator gives the same bytes twice.
#include "album/LabelData.h"
#include "imaging/picture/Graphic.h"
#include "library/ContentCatalogues.h"
#include "library/TemplateList.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace {

const QString kBin = QStringLiteral(VELLUMO_BIN_DIR);
// These are the text sources the generator reads; itemLines counts their lines.
const QString kSources = QStringLiteral(VELLUMO_SOURCE_DIR "/data/content");

// The number of "item" lines of a source, per genre when `genreWord` is given.
int itemLines(const QString& source) {
    // Returns -1 if the source cannot be opened. Both "item " and "cover " lines are counted.
    QFile f(kSources + u'/' + source);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(QStringLiteral("item ")) || line.startsWith(QStringLiteral("cover ")))
            ++n;
    return n;
}

// Maps each file's path relative to the root to its SHA-256, so two trees compare equal only with
// the same relative paths and the same bytes. Unreadable files are skipped.
QMap<QString, QByteArray> hashes(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        files.insert(QDir(root).relativeFilePath(path),
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

}  // namespace

TEST(GeneratedContent, CataloguesNameExistingFilesAndIDsAreUnique) {
    const TContentLocator locator = MakeContentLocator({kBin});
    for (const char* name : {"Data\\Figure\\Figure.dat", "Data\\Frame\\Frame.dat"}) {
        const auto list = TShadeList::Open(locator, QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        for (int g = 0; g < list->GroupCount(); ++g) {
            // GroupFolder resolves the catalogue folder through the locator; an empty result means
            // the folder is missing.
            const QString folder = list->GroupFolder(g);
            ASSERT_FALSE(folder.isEmpty()) << list->Group(g).folder.toStdString();
            for (const TShadeFile& f : list->Group(g).files) {
                // Empty fields, such as plain and soft on a preview-only record, are skipped.
                for (const QString& file : {f.preview, f.plain, f.soft}) {
                    if (file.isEmpty()) continue;
                    EXPECT_FALSE(FindContentFile(folder, file).isEmpty()) << file.toStdString();
                }
            }
        }
    }
    const auto backgrounds =
        TBackGroundList::Open(locator, QStringLiteral("Data\\BackGrnd\\BackGrnd.dat"));
    ASSERT_NE(backgrounds, nullptr);
    for (int g = 0; g < backgrounds->GroupCount(); ++g) {
        const int subs = int(backgrounds->Group(g).subGenres.size());
        // A group without sub-genres checks only its own folder (s = -1). One with n sub-genres
        // checks each of 0 to n-1 and not the group folder.
        for (int s = subs ? 0 : -1; s < subs; ++s) {
            const QString folder = locator(backgrounds->ShownFolder(g, s));
            EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty()) << g << ' ' << s;
        }
    }

    // seen spans all three ID lists, so an ID must be unique across catalogues, not only within
    // one.
    QSet<QString> seen;
    for (const char* name :
         {"Data\\Figure\\Figure.ids", "Data\\BackGrnd\\BackGrnd.ids", "Data\\Cover\\Cover.ids"}) {
        const auto ids = TImageIDList::Open(locator, QString::fromLatin1(name));
        ASSERT_NE(ids, nullptr) << name;
        for (int h = 0; h < ids->HolderCount(); ++h) {
            const TIDHolder& holder = ids->Holder(h);
            ASSERT_EQ(holder.names.size(), holder.ids.size());
            for (qsizetype i = 0; i < holder.ids.size(); ++i) {
                const QString& id = holder.ids[i];
                EXPECT_EQ(id.size(), kImageIDLength) << id.toStdString();
                EXPECT_FALSE(seen.contains(id)) << id.toStdString();
                seen.insert(id);
                // The ID leads back to a file.
                const QString path = ids->FileOfID(id).section(u',', 0, 0).replace(u'\\', u'/');
                EXPECT_FALSE(FindContentFile(locator(QFileInfo(path).path()),
                                             QFileInfo(path).fileName() + QStringLiteral(".*"))
                                 .isEmpty())
                    << id.toStdString();
            }
        }
    }
    EXPECT_GT(seen.size(), 20);
}

TEST(GeneratedContent, TemplatesOpenAsAlbumsAndDataFilesAreComplete) {
    int templates = 0;
    QDirIterator it(kBin + QStringLiteral("/Data/Cover"), {QStringLiteral("*.vlt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        TLabelData album;
        // Every template must load as an album. A scan with purpose "*" must list it exactly once,
        // as a real template.
        ASSERT_NO_THROW(album.LoadFromFile(file)) << file.toStdString();
        album.SelectSheet(0);
        TTemplateList list;
        TFaceInfo any;
        any.FacePurpose = QStringLiteral("*");
        list.ScanFile(file, any);
        ASSERT_EQ(list.Count(), 1) << file.toStdString();
        EXPECT_FALSE(list.Item(0).placeholder);
        ++templates;
    }
    // One template per item or cover line in covers.txt.
    EXPECT_EQ(templates, itemLines(QStringLiteral("covers.txt")));
    for (const char* sample : {"Data/Sample/Sample1.vld", "Data/Sample/Sample2.vld"}) {
        TLabelData album;
        ASSERT_NO_THROW(album.LoadFromFile(kBin + u'/' + QLatin1String(sample))) << sample;
        EXPECT_GE(album.SheetCount(), 3);
    }

    bool ok = false;
    const auto effects = platform::IniFile::load(kBin + QStringLiteral("/Effect.dat"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(effects.sections().size(), 12u);
    const auto sizes = platform::IniFile::load(kBin + QStringLiteral("/AlbumPht.Dat"), &ok);
    ASSERT_TRUE(ok);
    // The L判 key of the "photo size" section must hold this value.
    EXPECT_EQ(sizes.value(QStringLiteral("photo size"), QStringLiteral("L判")),
              QStringLiteral("890,1270"));
    // Four decorative glyph sets of 64 pictures.
    QDirIterator glyphs(kBin + QStringLiteral("/Data/Font"), QDir::Files,
                        QDirIterator::Subdirectories);
    int count = 0;
    while (glyphs.hasNext()) {
        glyphs.next();
        ++count;
    }
    // 4 × 64 = 256 files under Data/Font, counting every subfolder.
    EXPECT_EQ(count, 4 * 64);
}

TEST(GeneratedContent, CoverPreviewsShowTheDesignsOwnBackground) {
    QDirIterator it(kBin + QStringLiteral("/Data/Cover"), {QStringLiteral("*.vlt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int templates = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        TLabelData album;
        album.LoadFromFile(file);
        album.SelectSheet(0);
        // Near the corner only the design's background lies; the cover paper's own look
        // (leather brown from 5A3A28 down to 2E1D14) must not show through it.
        const auto preview = album.GetPreview(0);
        ASSERT_TRUE(preview) << file.toStdString();
        const QImage stored = preview->ToImage();
        // The corner is sampled at 3% of width and height, e.g. pixel (30, 45) on a 1000 by 1500
        // preview.
        const QRgb corner = stored.pixel(stored.width() * 3 / 100, stored.height() * 3 / 100);
        // The sum of channel distances from 5A3A28 must exceed 120. The dark end, 2E1D14, gives 44
        // + 29 + 20 = 93 and fails, so the whole leather range is rejected.
        EXPECT_GT(std::abs(qRed(corner) - 0x5A) + std::abs(qGreen(corner) - 0x3A) +
                      std::abs(qBlue(corner) - 0x28),
                  120)
            << file.toStdString() << ' ' << std::hex << corner;
        ++templates;
    }
    EXPECT_EQ(templates, itemLines(QStringLiteral("covers.txt")));
}

TEST(GeneratedContent, PaperGroupPicturesHaveTheSheetsProportions) {
    // The pictures the paper selection looks up, by group picture name.
    const std::pair<const char*, double> groups[] = {{"A4", 210.0 / 297},
                                                     {"はがき", 100.0 / 148},
                                                     {"L判", 89.0 / 127},
                                                     {"2L判", 127.0 / 178},
                                                     {"フォトアルバム L判", 210.0 / 297},
                                                     {"フォトアルバム A5", 148.0 / 210},
                                                     {"A3", 297.0 / 420},
                                                     {"A3ノビ", 329.0 / 483}};
    // Raw bytes are collected, so 8 entries means no two pictures share their content.
    QSet<QByteArray> distinct;
    for (const auto& [name, ratio] : groups) {
        const QString file =
            kBin + QStringLiteral("/Data/PaperGroup/") + QString::fromUtf8(name) + ".png";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        distinct.insert(f.readAll());
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_LE(image.width(), 64);
        // The sheet: the rows and columns the dark outline runs along.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        // Bounding box of every pixel darker than grey 120.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 120) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GT(right, left) << name;
        // Both spans include their end pixels. E.g. x 10 to 30 and y 2 to 31 give 21 / 30 = 0.70,
        // within 0.08 of L判's 89 / 127 ≈ 0.70.
        const double seen = double(right - left + 1) / (bottom - top + 1);
        EXPECT_NEAR(seen, ratio, 0.08) << name;
    }
    EXPECT_EQ(distinct.size(), 8);  // no two alike
}

TEST(GeneratedContent, ToolCountsMatchTheSources) {
    // The same empty temporary folder is passed to every tool run.
    TempDir home;
    // The total is read as the third space-separated field of the output's last line.
    const auto total = [&](const QString& kind) {
        const ToolRun r = RunTool(QStringLiteral(VELLUMO_TOOL), {"content", "ls", kind}, home);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = r.out.trimmed().split(u'\n');
        return lines.isEmpty() ? -1 : lines.back().section(u' ', 2, 2).toInt();
    };
    EXPECT_EQ(total(QStringLiteral("figure")), itemLines(QStringLiteral("figures.txt")));
    EXPECT_EQ(total(QStringLiteral("frame")), itemLines(QStringLiteral("frames.txt")));
    EXPECT_EQ(total(QStringLiteral("background")), itemLines(QStringLiteral("backgrounds.txt")));
    EXPECT_EQ(total(QStringLiteral("illust")), itemLines(QStringLiteral("illusts.txt")));

    // The ID is given in lower case. The output's second tab field is the file path, which must
    // exist; it is then mapped back to upper-case G203 and to background genre 2.
    ToolRun r = RunTool(QStringLiteral(VELLUMO_TOOL), {"content", "file", "g203"}, home);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString file = r.out.trimmed().section(u'\t', 1);
    EXPECT_TRUE(QFileInfo(file).isFile()) << r.out.toStdString();
    r = RunTool(QStringLiteral(VELLUMO_TOOL), {"content", "id", file}, home);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("G203"));
    r = RunTool(QStringLiteral(VELLUMO_TOOL), {"content", "find", "background", file}, home);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("genre 2 "))) << r.out.toStdString();
    r = RunTool(QStringLiteral(VELLUMO_TOOL),
                {"content", "templates", "--paper", "フォトアルバム用紙 A4 表紙"}, home);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("C001"))) << r.out.toStdString();
    // Pointing --data at the empty folder makes the tool exit with 1 and print the
    // figure-data-missing message.
    r = RunTool(QStringLiteral(VELLUMO_TOOL), {"content", "ls", "figure", "--data", home.path()},
                home);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("図形データが見つかりません")))
        << r.err.toStdString();
}

TEST(GeneratedContent, TheGeneratorGivesTheSameBytesTwice) {
    TempDir a, b;
    for (const TempDir* dir : {&a, &b}) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both runs get the same SOURCE_DATE_EPOCH, so any time stamp the generator derives from
        // it agrees. Leak detection is off so leak reports cannot change the exit code.
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELLUMO_CONTENTGEN),
                {kSources, kBin + QStringLiteral("/corvane.ppr"), dir->path()});
        // Each run may take up to 300000 ms, five minutes.
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const auto first = hashes(a.path());
    // More than 300 files must be produced, so an empty or partial output cannot pass the
    // comparison.
    EXPECT_GT(first.size(), 300);
    EXPECT_EQ(first, hashes(b.path()));
}
