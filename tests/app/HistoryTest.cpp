/*
 * THistoryManager keeps a most-recent-first list of names in the settings. The location comes from
 * a macro key that must have both a folder and a value-name part. Entries are stored as numbered
 * Item values in list order and read back sorted by number. Adding a name already present in
 * another letter case moves it to the front. Limit caps the list and also trims what Items
 * returns. AcceleratedCaption builds the numbered menu captions.
 */
#include "FrameFixture.h"
#include "app/HistoryManager.h"
#include "platform/SettingsStore.h"
#include "tests/support/ErrorText.h"

namespace {

class History : public FrameTest {
protected:
    // key is where the $(OpenFileHistory) history is expected to be written, checked directly
    // through the settings store.
    History()
        : frame(makeFrame()), key(frame->SettingsKey() + QStringLiteral("\\OpenFileHistory")) {}
    std::unique_ptr<TAppFrame> frame;
    QString key;
};

TEST_F(History, AddMovesToTheFrontAndKeepsTheLimit) {
    THistoryManager h(frame->Settings(), QStringLiteral("$(OpenFileHistory)"));
    // Twelve adds against the default limit of ten drop /a/0 and /a/1, so the list runs from /a/11
    // down to /a/2.
    for (int i = 0; i < 12; ++i) h.Add(QStringLiteral("/a/%1.vld").arg(i));
    QStringList items = h.Items();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.front(), "/a/11.vld");
    EXPECT_EQ(items.back(), "/a/2.vld");
    // An equal entry in another case moves to the front instead of being added again.
    h.Add(QStringLiteral("/A/5.VLD"));
    items = h.Items();
    EXPECT_EQ(items.size(), 10);
    EXPECT_EQ(items.front(), "/A/5.VLD");
    EXPECT_FALSE(items.mid(1).contains(QStringLiteral("/a/5.vld")));
    // Stored as Item0.. in list order.
    EXPECT_EQ(frame->Settings().readString(key, "Item0").value_or(""), "/A/5.VLD");
    EXPECT_EQ(frame->Settings().valueNames(key).size(), 10);
    // Removal also ignores case, so /a/11.VLD removes /a/11.vld.
    h.Remove(QStringLiteral("/a/11.VLD"));
    EXPECT_FALSE(h.Items().contains(QStringLiteral("/a/11.vld")));
    h.Clear();
    EXPECT_TRUE(h.Items().isEmpty());
}

// Items are ordered by their numeric suffix, not by text, so Item10 comes after Item9 and not
// after Item1.
TEST_F(History, ReloadsInTheOrderOfTheItemNumbers) {
    // Written out of order and beyond ten: Item10 follows Item9, not Item1.
    for (int i : {11, 3, 10, 0, 9, 1, 2, 4, 5, 6, 7, 8})
        frame->Settings().writeString(key, QStringLiteral("Item%1").arg(i),
                                      QStringLiteral("e%1").arg(i));
    THistoryManager h(frame->Settings(), QStringLiteral("$(OpenFileHistory)"));
    // Raising the limit to 12 reads all twelve entries. Lowering it to 10 makes Items return only
    // the first ten.
    h.Limit = 12;
    QStringList expected;
    for (int i = 0; i < 12; ++i) expected << QStringLiteral("e%1").arg(i);
    EXPECT_EQ(h.Items(), expected);
    h.Limit = 10;
    EXPECT_EQ(h.Items(), expected.mid(0, 10));
}

TEST_F(History, AKeyWithoutFolderOrNameIsRefused) {
    // A key without a backslash, a key ending in one, and an empty key are each refused. The error
    // appears only when the list is read.
    for (const char* bad : {"OnlyName", "Folder\\", ""}) {
        THistoryManager h(frame->Settings(), QString::fromUtf8(bad));
        EXPECT_EQ(messageOf([&] { h.Items(); }), "History用のキーがセットされていません") << bad;
    }
}

TEST_F(History, MenuCaptionsCountInDigitsThenLetters) {
    // Captions count 0 to 9 and then A for index 10. An ampersand in the name is doubled so that
    // it is not taken as a second accelerator.
    EXPECT_EQ(THistoryManager::AcceleratedCaption(0, "a.vld"), "&0 a.vld");
    EXPECT_EQ(THistoryManager::AcceleratedCaption(9, "b"), "&9 b");
    EXPECT_EQ(THistoryManager::AcceleratedCaption(10, "c"), "&A c");
    EXPECT_EQ(THistoryManager::AcceleratedCaption(1, "R&D.vld"), "&1 R&&D.vld");
}

}  // namespace
