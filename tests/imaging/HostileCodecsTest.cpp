// Crafted pictures whose few bytes claim far more pixels than a reader can use: reduced
// decoding, the side limit of previews and thumbnails, the coefficient budget of
// progressive JPEG files and the length limit of the compressed container.
#include "imaging/Messages.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Container.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Limits.h"
#include "imaging/codecs/Png.h"
#include "imaging/picture/PngImage.h"
#include "platform/Exception.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QtEndian>

using namespace codecs;

namespace {

QByteArray be32(std::uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()),
                            uInt(body.size()));
    return be32(std::uint32_t(data.size())) + body + be32(std::uint32_t(crc));
}

// A grey PNG of one bit a pixel whose every row holds `pattern` bytes, deflated a row at a
// time so that the full rows are never held. Interlaced pictures get the rows of their
// seven passes.
QByteArray oneBitPng(std::uint32_t w, std::uint32_t h, unsigned char pattern,
                     bool interlaced = false) {
    QByteArray ihdr = be32(w) + be32(h);
    ihdr += QByteArray("\x01\x00\x00\x00", 4);
    ihdr += char(interlaced ? 1 : 0);
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray idat;
    std::vector<unsigned char> out(64 * 1024);
    auto feed = [&](std::vector<unsigned char>& row, int flush) {
        zs.next_in = row.data();
        zs.avail_in = uInt(row.size());
        do {
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            deflate(&zs, flush);
            idat.append(reinterpret_cast<const char*>(out.data()),
                        qsizetype(out.size() - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && zs.avail_in > 0));
    };
    auto rows = [&](std::uint32_t pw, std::uint32_t ph) {
        if (pw == 0 || ph == 0) return;
        std::vector<unsigned char> row(1 + (pw + 7) / 8, pattern);
        row[0] = 0;  // filter: none
        for (std::uint32_t y = 0; y < ph; ++y) feed(row, Z_NO_FLUSH);
    };
    if (!interlaced) {
        rows(w, h);
    } else {
        static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPass)
            rows((w - std::min<std::uint32_t>(w, p[0]) + p[2] - 1) / p[2],
                 (h - std::min<std::uint32_t>(h, p[1]) + p[3] - 1) / p[3]);
    }
    std::vector<unsigned char> none;
    feed(none, Z_FINISH);
    deflateEnd(&zs);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
           chunk("IEND", {});
}

// A grey progressive JPEG of a single DC scan whose coded bits (all zero) give every block
// the same DC value: a flat mid-grey picture, 1 bit a block.
QByteArray dcOnlyProgressiveJpeg(int w, int h) {
    auto u16 = [](int v) { return QByteArray(1, char(v >> 8)) + char(v & 255); };
    QByteArray f("\xFF\xD8", 2);
    f += QByteArray("\xFF\xDB", 2) + u16(67) + char(0) + QByteArray(64, char(1));
    f += QByteArray("\xFF\xC2", 2) + u16(11) + char(8) + u16(h) + u16(w) + char(1) + char(1) +
         char(0x11) + char(0);
    QByteArray counts(16, '\0');
    counts[0] = 1;  // one code of one bit: DC difference category 0
    f += QByteArray("\xFF\xC4", 2) + u16(20) + char(0) + counts + char(0);
    f += QByteArray("\xFF\xDA", 2) + u16(8) + char(1) + char(1) + char(0) + char(0) + char(0) +
         char(0);
    const std::int64_t blocks = std::int64_t((w + 7) / 8) * ((h + 7) / 8);
    f += QByteArray(qsizetype((blocks + 7) / 8 + 16), '\0');
    f += QByteArray("\xFF\xD9", 2);
    return f;
}

QImage gradientRgb(int w, int h) {
    QImage img(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 7 + y) & 255, (y * 5) & 255, (x ^ y) & 255));
    return img;
}

TEST(HostilePng, ReducedDecodingAveragesWholeBoxesRowByRow) {
    const QImage full = gradientRgb(301, 203);
    const QByteArray file = EncodePng(full);
    const PngPicture reduced = DecodePng(file, 100);  // 301 / 100: a factor of 3
    ASSERT_EQ(reduced.image.size(), QSize(101, 68));
    EXPECT_EQ(reduced.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(reduced.consumed, file.size());
    for (int y = 0; y < 68; ++y)
        for (int x = 0; x < 101; ++x) {
            int sum[3] = {}, n = 0;
            for (int sy = 3 * y; sy < std::min(3 * y + 3, 203); ++sy)
                for (int sx = 3 * x; sx < std::min(3 * x + 3, 301); ++sx, ++n) {
                    const QRgb p = full.pixel(sx, sy);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                }
            const QRgb got = reduced.image.pixel(x, y);
            ASSERT_EQ(qRed(got), (sum[0] + n / 2) / n) << x << "," << y;
            ASSERT_EQ(qGreen(got), (sum[1] + n / 2) / n) << x << "," << y;
            ASSERT_EQ(qBlue(got), (sum[2] + n / 2) / n) << x << "," << y;
        }
    // Not twice the size asked for: decoded whole, as before.
    EXPECT_EQ(DecodePng(file, 200).image.size(), QSize(301, 203));

    // A transparent colour becomes alpha in the reduced pixels.
    QImage keyed(40, 40, QImage::Format_BGR888);
    keyed.fill(QColor(1, 2, 3));
    const QImage k = DecodePng(EncodePng(keyed, qRgb(1, 2, 3)), 10).image;
    EXPECT_EQ(k.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(k.pixel(3, 3)), 0);
}

TEST(HostilePng, HugeOneBitPicturesReduceWithoutTheirFullPixels) {
    // 16 megapixels from a few kilobytes; every second pixel set.
    const QByteArray file = oneBitPng(4096, 4096, 0xAA);
    ASSERT_LT(file.size(), 64 * 1024);
    const PngInfo info = ReadPngInfo(file);
    EXPECT_EQ(info.width, 4096);
    EXPECT_FALSE(info.hasAlpha);
    const QImage small = DecodePng(file, 256).image;
    ASSERT_EQ(small.size(), QSize(256, 256));
    EXPECT_EQ(small.pixel(100, 100), qRgb(128, 128, 128));  // half white, half black

    // The picture holder keeps such a picture undecoded and hands out the reduced pixels.
    TPNGImage png;
    png.SetBytes(file);
    EXPECT_EQ(png.Width(), 4096);
    EXPECT_EQ(png.Height(), 4096);
    EXPECT_FALSE(png.Transparent());
    EXPECT_EQ(png.Reduced(512).size(), QSize(512, 512));

    // Interlaced passes only come together in the whole picture: beyond the decode budget a
    // reduced decode is refused rather than made from a full-size copy.
    const QByteArray interlaced = oneBitPng(16384, 16384, 0x00, true);
    EXPECT_EQ(ReadPngInfo(interlaced).interlaced, true);
    EXPECT_THROW(DecodePng(interlaced, 256), Exception);
    EXPECT_EQ(DecodePng(oneBitPng(600, 400, 0xFF, true), 100).image.size(), QSize(600, 400));
}

TEST(HostileJpeg, MultiScanFilesBeyondTheCoefficientBudgetAreRefused) {
    const QImage flat = DecodeJpeg(dcOnlyProgressiveJpeg(64, 48));
    ASSERT_EQ(flat.size(), QSize(64, 48));
    EXPECT_EQ(qGray(flat.pixel(30, 20)), 128);
    EXPECT_EQ(DecodeJpeg(dcOnlyProgressiveJpeg(64, 48), 8).size(), QSize(8, 6));

    // Half a megabyte that would make libjpeg keep 512 MB of coefficients at any scale.
    const QByteArray huge = dcOnlyProgressiveJpeg(16384, 16384);
    ASSERT_LT(huge.size(), 600 * 1024);
    const QString refused =
        msg::invalidJpeg(msg::coefficientsTooLarge(16384, 16384, kMaxCoefficientBytes));
    for (int scale : {1, 8}) {
        try {
            DecodeJpeg(huge, scale);
            ADD_FAILURE() << scale;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), refused);
        }
    }
    EXPECT_THROW(ReadJpegInfo(huge), Exception);
}

TEST(HostileLimits, TheSideLimitRefusesFromHeadersAndEndsWithItsScope) {
    const QByteArray wide = EncodePng(gradientRgb(400, 10));
    const QByteArray square = EncodePng(gradientRgb(360, 360));
    const QByteArray jpeg = EncodeJpeg(gradientRgb(10, 361));
    const QByteArray bmp = WriteBmp(gradientRgb(361, 2));
    {
        const ScopedSideLimit limit(360);
        EXPECT_EQ(SideLimit(), 360);
        try {
            ReadPngInfo(wide);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), msg::invalidPng(msg::pictureSideTooLarge(400, 10, 360)));
        }
        EXPECT_THROW(DecodePng(oneBitPng(16384, 16384, 0)), Exception);
        EXPECT_EQ(DecodePng(square).image.size(), QSize(360, 360));
        EXPECT_THROW(ReadJpegInfo(jpeg), Exception);
        EXPECT_THROW(ReadBmp(bmp), Exception);
        // A container may not declare more than such a picture's bytes.
        EXPECT_EQ(MaxPictureBytes(), 4 * 360 * 360 + 64 * 1024);
        const qsizetype beyond = MaxPictureBytes() + 1;
        const QByteArray packed = Compress(QByteArray(beyond, '\0'));
        EXPECT_THROW(Decompress(packed), Exception);
        {
            const ScopedSideLimit none(0);
            EXPECT_EQ(Decompress(packed).size(), beyond);
        }
    }
    EXPECT_EQ(SideLimit(), 0);
    EXPECT_EQ(DecodePng(wide).image.width(), 400);
    EXPECT_EQ(ReadBmp(bmp).width(), 361);
    EXPECT_EQ(MaxPictureBytes(), kMaxPictureBytes);
}

TEST(HostileLimits, ContainersAreRefusedAboveTheReadersLimitBeforeInflating) {
    const QByteArray packed = Compress(QByteArray(100000, 'x'));
    try {
        Decompress(packed, nullptr, {}, 50000);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), msg::cannotDecompress(msg::declaredLengthTooLarge(100000, 50000)));
    }
    EXPECT_EQ(Decompress(packed, nullptr, {}, 100000).size(), 100000);
}

}  // namespace
