// Resource-wrapped streams and object lists.
#include "document/stream/StreamErrors.h"
#include "platform/ShiftJis.h"
#include "tests/document/SampleClasses.h"
#include "tests/document/StreamTestUtil.h"

#include <gtest/gtest.h>

namespace {
// SetUp registers the sample classes before each test, and TearDown clears the object list filter
// so one that keepStandInObjects installs does not carry into the next test.
class Containers : public ::testing::Test {
protected:
    void SetUp() override { registerSampleClasses(); }
    void TearDown() override { SetObjectListFilter(nullptr); }
};
}  // namespace

TEST_F(Containers, ResourceHeaderLayout) {
    TTiny t;
    TMemoryStream s;
    WriteComponentResource(s, QStringLiteral("Info"), t);
    const QByteArray body = streamOf(t);
    // Expected layout: 0xFF, 0x0A 0x00, the upper-cased name, a zero byte, the two bytes 0x30
    // 0x10, the body length in four bytes (low byte first), then the component stream itself.
    const QByteArray expected = Bytes().raw({0xFF, 0x0A, 0x00}).b + "INFO" +
                                Bytes().raw({0x00, 0x30, 0x10, int(body.size()), 0, 0, 0}).b + body;
    EXPECT_EQ(hex(s.Data()), hex(expected));
    EXPECT_EQ(s.Position(), s.Size());
}

TEST_F(Containers, ResourceNames) {
    EXPECT_EQ(ResourceName(QStringLiteral("PaperExtraInfo")), "PAPEREXTRAINFO");
    // Seventy letters are cut to the 63-byte limit.
    EXPECT_EQ(ResourceName(QString(70, u'a')), QByteArray(63, 'A'));
    // Only a-z change; a double-byte character is never cut in half.
    EXPECT_EQ(ResourceName(QStringLiteral("äb")), platform::toCp932(QStringLiteral("äB")));
    // One single-byte letter plus 40 double-byte characters is 81 bytes, cut to 1 + 31×2 = 63;
    // with no leading letter, 80 bytes can only stop at 62 without splitting a character.
    const QByteArray jp = ResourceName(QStringLiteral("x") + QString(40, u'写'));
    EXPECT_EQ(jp.size(), 63);
    EXPECT_EQ(ResourceName(QStringLiteral("y") + QString(40, u'写')).size(), 63);
    EXPECT_EQ(ResourceName(QString(40, u'写')).size(), 62);
}

TEST_F(Containers, ResourceReadIgnoresTheLengthField) {
    TTiny t;
    t.a = 42;
    TMemoryStream s;
    WriteComponentResource(s, QStringLiteral("Sheet"), t);
    const int64_t end = s.Size();
    QByteArray bytes = s.Data();
    // Offset 11 is past the 3 marker bytes, 5 for "SHEET", the zero byte and the 2 flag bytes: the
    // first byte of the length field. Reading still ends where the component ends, before the 100
    // trailing bytes.
    bytes[3 + 5 + 1 + 2] = char(0x7F);  // length field says far more
    bytes += QByteArray(100, 'z');
    TMemoryStream in(bytes);
    TTiny back;
    ReadComponentResource(in, &back);
    EXPECT_EQ(back.a, 42);
    EXPECT_EQ(in.Position(), end);

    // A second header byte other than 0x0A is rejected.
    TMemoryStream bad(QByteArray("\xFF\x0B\x00NAME", 7));
    EXPECT_THROW(ReadComponentResource(bad, &back), EReadError);
    try {
        // No zero byte ends the name, so the error names offset 3, where the name begins.
        TMemoryStream noZero(QByteArray("\xFF\x0A\x00", 3) + QByteArray(200, 'A'));
        ReadComponentResource(noZero, &back);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(failureOf(e), (ReadFailure{"不正なストリーム フォーマット", 3}));  // the name
    }
}

TEST_F(Containers, EmptyObjectList) {
    TMemoryStream s;
    WriteObjectList(s, {});
    EXPECT_EQ(hex(s.Data()), "00 00 00 00");
    std::vector<std::unique_ptr<TComponent>> list;
    list.push_back(std::make_unique<TStandInDrawObject>());
    s.SetPosition(0);
    // Reading replaces the vector's earlier contents instead of appending to them.
    ReadObjectList(list, s);
    EXPECT_TRUE(list.empty());
}

TEST_F(Containers, ObjectListKeepsOnlyDrawObjects) {
    keepStandInObjects();
    TStandInDrawObject a;
    a.left = 1;
    TSample notDrawn;
    TNewStandIn b;
    b.top = 2;
    TComponent* objects[] = {&a, &notDrawn, &b};
    TMemoryStream s;
    WriteObjectList(s, objects);
    const int64_t end = s.Position();
    s.WriteBytes("after");
    s.SetPosition(0);

    const int before = TSample::live();
    std::vector<std::unique_ptr<TComponent>> list;
    ReadObjectList(list, s);
    EXPECT_EQ(s.Position(), end);
    // The TSample that is not kept is still read past and freed, so the stream ends at the list's
    // end and no sample stays alive.
    EXPECT_EQ(TSample::live(), before);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dynamic_cast<TStandInDrawObject&>(*list[0]).left, 1);
    EXPECT_EQ(dynamic_cast<TNewStandIn&>(*list[1]).top, 2);

    SetObjectListFilter(nullptr);  // none installed: nothing is kept
    s.SetPosition(0);
    ReadObjectList(list, s);
    EXPECT_TRUE(list.empty());
}

TEST_F(Containers, ObjectListFailureLeavesItEmpty) {
    keepStandInObjects();
    TStandInDrawObject a;
    TComponent* objects[] = {&a, &a};
    TMemoryStream s;
    WriteObjectList(s, objects);
    QByteArray bytes = s.Data();
    // Chopping 3 bytes cuts the second object short; the first object, already read, is not kept
    // either.
    bytes.chop(3);
    TMemoryStream in(bytes);
    std::vector<std::unique_ptr<TComponent>> list;
    EXPECT_THROW(ReadObjectList(list, in), EReadError);
    EXPECT_TRUE(list.empty());
    // A count that the remaining bytes cannot hold fails before reading any object.
    TMemoryStream huge(QByteArray("\xFF\xFF\xFF\x0F", 4) + s.Data().mid(4));
    EXPECT_THROW(ReadObjectList(list, huge), EReadError);
    TMemoryStream negative(QByteArray("\xFF\xFF\xFF\xFF", 4));
    EXPECT_THROW(ReadObjectList(list, negative), EReadError);
}
