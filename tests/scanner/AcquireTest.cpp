// Acquisitions through the manager from SANE's test backend: sizes and pixels of each kind
// of frame, the document feeder, failures, cancelling and the temporary files.

#include "scanner/Messages.h"
#include "tests/scanner/SaneFixture.h"

#include <QtEndian>

namespace {

// Reads a little-endian 32-bit field at byte offset at, which is the byte order of BMP header
// fields; the caller must leave four bytes after at.
quint32 u32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
int u16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// qGray weights red, green and blue into one 0–255 value, so grey, colour and monochrome pixels
// compare on one scale.
int grey(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y));
}

// The picture as 8-bit grey values, for comparing pictures of different formats.
std::vector<int> greys(const QImage& img) {
    // Values go row by row, left to right, so the value of (x, y) sits at index y * width + x,
    // which the colour comparison below relies on.
    std::vector<int> v;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) v.push_back(grey(img, x, y));
    return v;
}

}  // namespace

using AcquireTest = SaneTest;

// Worked offsets: 8-bit grey has 256 four-byte table entries, so 14 + 40 + 1024 = 1078; line art
// has two, so 14 + 40 + 8 = 62; 24-bit colour has no table, so 54.
TEST_F(AcquireTest, GreyColourAndLineArtGiveBitmapsOfTheScannedSize) {
    struct Case {
        const char* mode;
        // Depth is the device's sample depth. The 16-bit cases expect the same bitmap bit count as
        // the 8-bit ones, and line art is asked for with depth 0.
        int depth;
        int bits;        // of the bitmap
        quint32 offset;  // 14 + 40 + colour table
    } cases[] = {{"Gray", 8, 8, 14 + 40 + 256 * 4},
                 {"Gray", 16, 8, 14 + 40 + 256 * 4},
                 {"Color", 8, 24, 14 + 40},
                 {"Color", 16, 24, 14 + 40},
                 {"Lineart", 0, 1, 14 + 40 + 2 * 4}};
    for (const Case& c : cases) {
        for (int dpi : {50, 100}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 at %3").arg(c.mode).arg(c.depth).arg(dpi).toStdString());
            const Result r = acquire(settings(QString::fromLatin1(c.mode), c.depth, dpi));
            ASSERT_EQ(r.files.size(), 1u) << (errors.empty() ? "" : errors.back().toStdString());
            const QByteArray& f = r.files[0];
            // Two inches by one.
            const int w = 2 * dpi, h = dpi;
            // Each bitmap row is padded to a multiple of four bytes: line art at 50 dpi is (100 +
            // 31) / 32 * 4 = 16 bytes, and 24-bit colour at 50 dpi is 300.
            const int stride = (w * c.bits + 31) / 32 * 4;
            EXPECT_EQ(f.left(2), "BM");
            // Offsets 2, 10, 14, 18, 22 and 28 hold the file size, pixel offset, information
            // header size, width, height and bit count.
            EXPECT_EQ(u32(f, 2), quint32(f.size()));
            EXPECT_EQ(u32(f, 10), c.offset);
            EXPECT_EQ(u32(f, 14), 40u);
            EXPECT_EQ(int(u32(f, 18)), w);
            EXPECT_EQ(int(u32(f, 22)), h);
            EXPECT_EQ(u16(f, 28), c.bits);
            // The file is exactly the headers, the table and h padded rows, with no bytes after
            // them.
            EXPECT_EQ(f.size(), qsizetype(c.offset) + qsizetype(stride) * h);
            EXPECT_EQ(r.pictures[0].size(), QSize(w, h));
            EXPECT_EQ(r.cancels, 0);
            EXPECT_EQ(r.disables, 1);
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(AcquireTest, EveryModeShowsTheSameGrid) {
    // The backend's grid looks the same in every mode: compare each against 8-bit grey.
    const Result base = acquire(settings(QStringLiteral("Gray"), 8, 100));
    ASSERT_EQ(base.pictures.size(), 1u);
    const QImage& g = base.pictures[0];
    const std::vector<int> ref = greys(g);
    // The reference must hold both black and white and nothing else, so an all-white or all-black
    // picture cannot pass the comparisons below.
    ASSERT_NE(std::count(ref.begin(), ref.end(), 0), 0);
    ASSERT_NE(std::count(ref.begin(), ref.end(), 255), 0);
    for (int v : ref) ASSERT_TRUE(v == 0 || v == 255) << v;

    const Result grey16 = acquire(settings(QStringLiteral("Gray"), 16, 100));
    ASSERT_EQ(grey16.pictures.size(), 1u);
    EXPECT_EQ(greys(grey16.pictures[0]), ref);

    for (int depth : {8, 16}) {
        const Result colour = acquire(settings(QStringLiteral("Color"), depth, 100));
        ASSERT_EQ(colour.pictures.size(), 1u);
        const QImage& c = colour.pictures[0];
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const QRgb p = c.pixel(x, y);
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                ASSERT_EQ(qRed(p), ref[std::size_t(y * c.width() + x)]) << x << "," << y;
            }
    }

    const Result line = acquire(settings(QStringLiteral("Lineart"), 0, 100));
    ASSERT_EQ(line.pictures.size(), 1u);
    EXPECT_EQ(line.pictures[0].format(), QImage::Format_Mono);
    EXPECT_EQ(greys(line.pictures[0]), ref);
}

TEST_F(AcquireTest, ColourPatternKeepsRowOrderAndChannels) {
    // The backend's colour pattern has stripes of red, green and blue from the top down,
    // separated by black ones. One pass and three passes give the same picture.
    const Result one =
        acquire(settings(QStringLiteral("Color"), 8, 100, QStringLiteral("Color pattern")));
    ScanSettings three = settings(QStringLiteral("Color"), 8, 100, QStringLiteral("Color pattern"));
    three.options.emplace_back(QStringLiteral("three-pass"), QStringLiteral("true"));
    three.options.emplace_back(QStringLiteral("three-pass-order"), QStringLiteral("GBR"));
    const Result passes = acquire(three);
    ASSERT_EQ(one.pictures.size(), 1u);
    ASSERT_EQ(passes.pictures.size(), 1u);
    const QImage& img = one.pictures[0];
    std::vector<QRgb> stripes;  // the colours down column 2, each once
    for (int y = 0; y < img.height(); ++y) {
        // Alpha is masked off here and in the expected values, so only the colour bits are
        // compared.
        const QRgb p = img.pixel(2, y) & 0xFFFFFF;
        const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
        // Grey rows, including the black separators, are skipped and repeated colours collapsed,
        // which leaves each stripe's colour once in top-down order.
        if (!grey && (stripes.empty() || stripes.back() != p)) stripes.push_back(p);
    }
    ASSERT_GE(stripes.size(), 3u);
    EXPECT_EQ(stripes[0], qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(stripes[1], qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(stripes[2], qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(passes.pictures[0].convertToFormat(QImage::Format_RGB32),
              img.convertToFormat(QImage::Format_RGB32));
}
