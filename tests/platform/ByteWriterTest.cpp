// The byte writer: what it writes reads back through the byte cursor in the same order,
// padding and patching touch only the bytes they name, and take() leaves it empty.
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>
#include <cstring>
#include <limits>

using namespace platform;

TEST(ByteWriter, WritesWhatTheCursorReadsBack) {
    ByteWriter w;
    w.u8(0xFE).u16le(0xBEEF).u32le(0xDEADBEEF).u64le(0x0123456789ABCDEFull);
    w.i16le(-2).i32le(std::numeric_limits<std::int32_t>::min()).u16be(0x1234).u32be(0x89ABCDEF);
    w.f32le(-1.5f).intle(std::uint64_t(-300), 3).intle(0x7F, 1);
    EXPECT_EQ(w.position(), 1 + 2 + 4 + 8 + 2 + 4 + 2 + 4 + 4 + 3 + 1);

    ByteCursor c(w.bytes());
    EXPECT_EQ(c.u8(), 0xFE);
    EXPECT_EQ(c.u16le(), 0xBEEF);
    EXPECT_EQ(c.u32le(), 0xDEADBEEFu);
    EXPECT_EQ(c.u64le(), 0x0123456789ABCDEFull);
    EXPECT_EQ(c.i16le(), -2);
    EXPECT_EQ(c.i32le(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(c.u16be(), 0x1234);
    EXPECT_EQ(c.u32be(), 0x89ABCDEFu);
    const std::uint32_t bits = c.u32le();
    float f;
    std::memcpy(&f, &bits, 4);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(c.intle(3), -300);
    EXPECT_EQ(c.intle(1), 0x7F);
    EXPECT_TRUE(c.atEnd());
    // The low byte first.
    EXPECT_EQ(w.bytes().mid(1, 2), QByteArray::fromHex("efbe"));
}

TEST(ByteWriter, PadsAppendsAndPatches) {
    ByteWriter w(QByteArray("abc"));
    EXPECT_EQ(w.position(), 3);
    w.padTo(4);
    EXPECT_EQ(w.bytes(), QByteArray("abc\0", 4));
    w.padTo(4);  // already a multiple: nothing added
    EXPECT_EQ(w.size(), 4);
    const qsizetype length = w.placeholder32();
    w.append(QByteArrayView("xyz")).append("\x01\x02", 2).zeros(3).zeros(-1);
    EXPECT_EQ(w.size(), 4 + 4 + 3 + 2 + 3);
    w.setLength32At(length, length + 4);
    w.setU16leAt(0, 0x4241);
    w.setU8At(2, 'C');
    const ByteCursor c(w.bytes());
    EXPECT_EQ(c.u32leAt(length), 8u);  // "xyz", two bytes and three zeros
    EXPECT_EQ(w.bytes().first(8), QByteArray("ABC\0\x08\0\0\0", 8));
    w.setI32leAt(4, -1);
    EXPECT_EQ(ByteCursor(w.bytes()).i32leAt(4), -1);
    EXPECT_EQ(w.bytes().last(5), QByteArray("\x01\x02\0\0\0", 5));

    const QByteArray taken = w.take();
    EXPECT_EQ(taken.size(), 16);
    EXPECT_TRUE(w.isEmpty());
    w.u8(1);
    w.clear();
    EXPECT_EQ(w.position(), 0);
    EXPECT_EQ(taken.first(3), QByteArray("ABC"));  // untouched by what came after
}
