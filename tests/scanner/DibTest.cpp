// Bitmaps from device frames, and the BMP file header written in front of a bitmap.

#include "imaging/codecs/Bmp.h"
#include "platform/Exception.h"
#include "scanner/DibAssembler.h"
#include "scanner/Twain.h"

#include <gtest/gtest.h>
#include <QtEndian>

#include <sane/sane.h>

namespace {

quint32 u32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void add(DibAssembler& a, const std::vector<std::uint8_t>& bytes) {
    a.add(bytes.data(), bytes.size());
}

// Wraps the assembled bitmap in a BMP file and decodes it, so the checks see the picture as a
// reader gets it.
QImage picture(const DibAssembler& a) {
    return codecs::ReadBmp(BmpFileFromDib(a.dib()));
}

// An information header of `size` bytes with the given fields, then `extra` bytes.
QByteArray infoHeader(int size, int bits, int compression, int clrUsed, int extra) {
    // The buffer starts zeroed, so unwritten fields and the extra bytes after the header are all
    // zero; width is 4, height 2 and planes 1.
    QByteArray h(size + extra, '\0');
    qToLittleEndian<quint32>(quint32(size), h.data());
    qToLittleEndian<qint32>(4, h.data() + 4);
    qToLittleEndian<qint32>(2, h.data() + 8);
    qToLittleEndian<quint16>(1, h.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), h.data() + 14);
    qToLittleEndian<quint32>(quint32(compression), h.data() + 16);
    qToLittleEndian<quint32>(quint32(clrUsed), h.data() + 32);
    return h;
}

}  // namespace

TEST(DibAssembler, LineArtBitsBecomeBlackAndWhiteAndRowsGoBottomUp) {
    DibAssembler a;
    // 10 pixels a line, padded to 3 bytes; a set bit is black.
    a.beginFrame({ScanFrame::Gray, true, 3, 10, 2, 1});
    add(a, {0b10000000, 0b01000000, 0xAA, 0x00, 0x00, 0x00});
    a.endFrame();
    const QImage img = picture(a);
    ASSERT_EQ(img.size(), QSize(10, 2));
    EXPECT_EQ(img.format(), QImage::Format_Mono);
    // Row 0 of the decoded picture is the first line delivered, even though the bitmap stores rows
    // bottom up.
    EXPECT_EQ(qGray(img.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(img.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(img.pixel(9, 0)), 0);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(qGray(img.pixel(x, 1)), 255) << x;
}

TEST(DibAssembler, SixteenBitSamplesKeepTheirHighByteAndThreeFramesMakeColour) {
    DibAssembler grey;
    grey.beginFrame({ScanFrame::Gray, true, 4, 2, 1, 16});
    // The samples are stored as native 16-bit words, so only each value's high byte, 0x12 and
    // 0xAB, survives the reduction to 8 bits.
    const std::uint16_t samples[2] = {0x12FF, 0xAB00};  // the machine's byte order
    grey.add(reinterpret_cast<const std::uint8_t*>(samples), 4);
    grey.endFrame();
    const QImage g = picture(grey);
    EXPECT_EQ(qGray(g.pixel(0, 0)), 0x12);
    EXPECT_EQ(qGray(g.pixel(1, 0)), 0xAB);

    DibAssembler colour;
    // Blue first, then red, then green: each frame lands in its own channel.
    for (auto [frame, value] : {std::pair{ScanFrame::Blue, 30}, std::pair{ScanFrame::Red, 10},
                                std::pair{ScanFrame::Green, 20}}) {
        EXPECT_FALSE(colour.complete());
        // Only the green frame, which arrives last, is marked as the last one; complete() stays
        // false until all three channels have arrived.
        colour.beginFrame({frame, frame == ScanFrame::Green, 2, 2, 1, 8});
        add(colour, {std::uint8_t(value), std::uint8_t(value + 100)});
        colour.endFrame();
    }
    ASSERT_TRUE(colour.complete());
    const QImage c = picture(colour);
    EXPECT_EQ(c.pixel(0, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(c.pixel(1, 0) & 0xFFFFFF, qRgb(110, 120, 130) & 0xFFFFFF);
}

TEST(DibAssembler, DeviceDataIsCheckedAgainstWhatItDeclared) {
    // Returns the status carried by a ScanDataError, or SANE_STATUS_GOOD when the call throws
    // nothing.
    auto status = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ScanDataError& e) {
            return e.status();
        }
        return int(SANE_STATUS_GOOD);
    };
    // Too few bytes per line for the pixels, unknown depths and formats, no size.
    EXPECT_EQ(status([] {
                  // Two RGB pixels at 8 bits need 6 bytes a line, more than the 5 declared.
                  DibAssembler().beginFrame({ScanFrame::Rgb, true, 5, 2, 1, 8});
              }),
              SANE_STATUS_IO_ERROR);
    EXPECT_EQ(status([] {
                  DibAssembler().beginFrame({ScanFrame::Gray, true, 2, 2, 1, 4});
              }),
              SANE_STATUS_UNSUPPORTED);
    EXPECT_EQ(status([] {
                  DibAssembler().beginFrame({ScanFrame(7), true, 2, 2, 1, 8});
              }),
              SANE_STATUS_UNSUPPORTED);
    EXPECT_EQ(status([] {
                  DibAssembler().beginFrame({ScanFrame::Gray, true, 2, 2, 0, 8});
              }),
              SANE_STATUS_IO_ERROR);
    // A declared size beyond what a picture may have is refused before allocation.
    EXPECT_EQ(status([] {
                  // 60000 lines of 60000 bytes, about 3.6 GB, must fail with SANE_STATUS_NO_MEM
                  // rather than reach an allocation.
                  DibAssembler().beginFrame({ScanFrame::Gray, true, 60000, 60000, 60000, 8});
              }),
              SANE_STATUS_NO_MEM);
    // More bytes than declared.
    EXPECT_EQ(status([] {
                  DibAssembler a;
                  a.beginFrame({ScanFrame::Gray, true, 2, 2, 2, 8});
                  // Two lines of two bytes allow 4 bytes, so the fifth is refused.
                  a.add(std::vector<std::uint8_t>(5).data(), 5);
              }),
              SANE_STATUS_IO_ERROR);
    // Frames that do not belong together.
    EXPECT_EQ(status([] {
                  DibAssembler a;
                  a.beginFrame({ScanFrame::Red, false, 2, 2, 1, 8});
                  a.add(std::vector<std::uint8_t>(2).data(), 2);
                  a.endFrame();
                  a.beginFrame({ScanFrame::Red, false, 2, 2, 1, 8});
              }),
              SANE_STATUS_IO_ERROR);
    EXPECT_EQ(status([] {
                  DibAssembler a;
                  a.beginFrame({ScanFrame::Red, false, 2, 2, 1, 8});
                  a.add(std::vector<std::uint8_t>(2).data(), 2);
                  a.endFrame();
                  // A green frame with 3 bytes and pixels a line does not match the red frame's 2.
                  a.beginFrame({ScanFrame::Green, false, 3, 3, 1, 8});
              }),
              SANE_STATUS_IO_ERROR);
    // A frame without a whole line.
    EXPECT_EQ(status([] {
                  DibAssembler a;
                  a.beginFrame({ScanFrame::Gray, true, 4, 4, 2, 8});
                  // 3 bytes are less than one 4-byte line, so ending the frame leaves no line to
                  // keep.
                  a.add(std::vector<std::uint8_t>(3).data(), 3);
                  a.endFrame();
              }),
              SANE_STATUS_IO_ERROR);
}

TEST(DibAssembler, UnknownLengthKeepsWholeLinesUpToTheCap) {
    DibAssembler a(100);
    // -1 lines means the length is unknown; the constructor's argument, here 100, caps the bytes
    // taken.
    a.beginFrame({ScanFrame::Gray, true, 10, 10, -1, 8});
    // 45 bytes at 10 a line give 4 whole lines, and the 5 bytes of the fifth line are dropped.
    add(a, std::vector<std::uint8_t>(45, 0x80));
    a.endFrame();
    EXPECT_EQ(picture(a).size(), QSize(10, 4));  // the part line is dropped

    DibAssembler capped(100);
    capped.beginFrame({ScanFrame::Gray, true, 10, 10, -1, 8});
    add(capped, std::vector<std::uint8_t>(100, 0));
    try {
        // The first 100 bytes reached the cap exactly, so one more must throw SANE_STATUS_NO_MEM.
        add(capped, {0});
        ADD_FAILURE() << "grew beyond the cap";
    } catch (const ScanDataError& e) {
        EXPECT_EQ(e.status(), SANE_STATUS_NO_MEM);
    }
}

TEST(BmpFileFromDib, PixelOffsetFollowsHeaderMasksAndColourTable) {
    struct Case {
        const char* what;
        QByteArray dib;
        quint32 offset;
    };
    auto withPixels = [](QByteArray h, int bytes) { return h + QByteArray(bytes, '\0'); };
    // Offsets add the 14-byte file header, the information header and any table: 256 four-byte
    // colours when none are counted as used, otherwise clrUsed entries, and three 4-byte masks
    // after a 40-byte header with compression 3.
    const Case cases[] = {
        {"24 bits, 40-byte header", withPixels(infoHeader(40, 24, 0, 0, 0), 24), 54},
        {"8 bits, no used colours", withPixels(infoHeader(40, 8, 0, 0, 1024), 8), 1078},
        {"8 bits, 3 used colours", withPixels(infoHeader(40, 8, 0, 3, 12), 8), 14 + 40 + 12},
        {"1 bit", withPixels(infoHeader(40, 1, 0, 0, 8), 8), 14 + 40 + 8},
        {"16 bits, bit fields after a 40-byte header", withPixels(infoHeader(40, 16, 3, 0, 12), 16),
         14 + 40 + 12},
        {"32 bits, bit fields inside a 124-byte header",
         withPixels(infoHeader(124, 32, 3, 0, 0), 32), 14 + 124},
        {"24 bits, 108-byte header", withPixels(infoHeader(108, 24, 0, 0, 0), 24), 14 + 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = BmpFileFromDib(c.dib);
        EXPECT_EQ(file.left(2), "BM");
        // The size field counts the DIB plus the 14-byte file header, and the DIB follows it
        // unchanged.
        EXPECT_EQ(u32(file, 2), quint32(c.dib.size() + 14));
        EXPECT_EQ(u32(file, 10), c.offset);
        EXPECT_EQ(file.mid(14), c.dib);
    }
    // A 12-byte core header with 8 bits has a table of 256 three-byte entries.
    QByteArray core(12, '\0');
    // A core header has 16-bit width, height, planes and bit count at offsets 4, 6, 8 and 10; 768
    // is 256 × 3 table bytes, followed by 8 pixel bytes.
    qToLittleEndian<quint32>(12, core.data());
    qToLittleEndian<quint16>(4, core.data() + 4);
    qToLittleEndian<quint16>(2, core.data() + 6);
    qToLittleEndian<quint16>(1, core.data() + 8);
    qToLittleEndian<quint16>(8, core.data() + 10);
    core += QByteArray(768 + 8, '\0');
    EXPECT_EQ(u32(BmpFileFromDib(core), 10), 14u + 12 + 768);
    // A header that claims a table beyond the bitmap is refused.
    EXPECT_THROW(BmpFileFromDib(infoHeader(40, 8, 0, 0, 10)), Exception);
    EXPECT_THROW(BmpFileFromDib(QByteArray(10, '\0')), Exception);
}
