// corvane-tool thumbs and cache: a folder's thumbnails miss, then hit; the cache lists,
// prunes and clears.
#include "imaging/codecs/Jpeg.h"
#include "tests/support/ToolRunner.h"

#include <QImage>

using CacheToolTest = ToolFixture;

TEST_F(CacheToolTest, ThumbsMissThenHitAndTheCacheCanBeListedPrunedAndCleared) {
    QImage img(500, 300, QImage::Format_RGB32);
    for (int i = 0; i < 3; ++i) {
        img.fill(qRgb(50 * i, 80, 120));
        dir.write(QStringLiteral("in/p%1.jpg").arg(i), codecs::EncodeJpeg(img));
    }
    // The text file is not counted: the summary reports three files.
    dir.write(QStringLiteral("in/readme.txt"), "x");
    const QString cacheFile = dir.file(QStringLiteral("c.ic"));
    ToolRun r =
        run({QStringLiteral("thumbs"), dir.file(QStringLiteral("in")), QStringLiteral("--cache"),
             cacheFile, QStringLiteral("--size"), QStringLiteral("100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // On the first run nothing is cached, so every file is built and reported as a miss with its
    // thumbnail size, starting with p0.jpg.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("miss p0.jpg 98x59\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("files 3 hit 0 miss 3 preview 0 error 0")));
    // This run omits --size, yet all three files are answered from the cache built by the first
    // run.
    r = run({QStringLiteral("thumbs"), dir.file(QStringLiteral("in")), QStringLiteral("--cache"),
             cacheFile});
    EXPECT_TRUE(r.out.contains(QStringLiteral("hit p2.jpg 148x89"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("files 3 hit 3 miss 0")));

    r = run({QStringLiteral("cache"), QStringLiteral("ls"), cacheFile});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("elements 3 ")));
    // The listing shows stored paths with backslash separators.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\\in\\p1.jpg ")));
    // Pruning with --max 0 leaves no elements.
    r = run({QStringLiteral("cache"), QStringLiteral("prune"), QStringLiteral("--max"),
             QStringLiteral("0"), cacheFile});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("elements 0")));
    r = run({QStringLiteral("cache"), QStringLiteral("clear"), cacheFile});
    EXPECT_EQ(r.code, 0);
    r = run({QStringLiteral("thumbs"), dir.file(QStringLiteral("nowhere")),
             QStringLiteral("--cache"), cacheFile});
    // A folder that does not exist makes the tool exit with 1 and write a message to stderr.
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(CacheToolTest, ThumbsNamesTheFileThatFailedAndWhy) {
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    dir.write(QStringLiteral("in/a.jpg"), codecs::EncodeJpeg(img));
    // Begins as a JPEG and stops after its first marker.
    const QString broken = dir.write(QStringLiteral("in/b.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4));
    const ToolRun r = run({QStringLiteral("thumbs"), dir.file(QStringLiteral("in")),
                           QStringLiteral("--cache"), dir.file(QStringLiteral("c.ic"))});
    // A single undecodable file makes the exit code 1 even though the other file still gets its
    // thumbnail. It is counted as an error, not a miss.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("miss a.jpg "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("files 2 hit 0 miss 1 preview 0 error 1")));
    // One line on stderr for the failed file: its path and a reason after the colon.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(lines.front().contains(broken)) << r.err.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("サムネイルを作れません: ")));
    // The marker is 13 UTF-16 units long, colon and space included. A longer line proves some
    // reason text follows it.
    EXPECT_GT(lines.front().size(),
              lines.front().indexOf(QStringLiteral("サムネイルを作れません: ")) + 13);
    // The stderr line must not contain the word "error".
    EXPECT_FALSE(lines.front().contains(QStringLiteral("error")));
}
