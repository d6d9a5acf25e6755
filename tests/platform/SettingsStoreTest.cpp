/*
 * Checks a registry-like store kept in a file. Backslash key paths and value names are compared
 * without case, and values and subkeys stay in insertion order. Strings full of separators and
 * line breaks read back intact, deletes are recursive, and several store objects on one file see
 * each other's writes. A SettingsStore is given only a file path, so the tests open further stores
 * on the same file to show that the data goes to disk and is read back from it.
 */
#include "platform/Exception.h"
#include "platform/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::SettingsStore;

TEST(SettingsStore, ValuesAndKeysIgnoreCaseAndKeepOrder) {
    TempDir dir;
    // The cfg folder is not made here, yet the writes below succeed and a second store reads them
    // back from this path.
    SettingsStore s(dir.file("cfg/settings.conf"));
    EXPECT_FALSE(s.keyExists("Software\\A"));
    EXPECT_FALSE(s.readString("Software\\A", "x").has_value());

    s.writeString("Software\\A\\Settings", "Zeta", "1");
    s.writeString("software\\a\\SETTINGS", "alpha", "2");
    s.writeString("Software\\A\\Settings", "ZETA", "3");  // replaces, keeps position and case
    EXPECT_EQ(s.valueNames("Software\\A\\Settings"), QStringList({"Zeta", "alpha"}));
    EXPECT_EQ(s.readString("SOFTWARE\\a\\settings", "zeta").value_or("<missing>"), "3");

    s.createKey("Software\\A\\Settings\\History");
    s.writeString("Software\\A\\Settings\\Colors", "c", "x");
    // History, made empty by createKey, comes before Colors, made by a value write: subkeys keep
    // their order of creation, not alphabetical order.
    EXPECT_EQ(s.subKeys("Software\\A\\Settings"), QStringList({"History", "Colors"}));

    // A second store on the same file sees everything, including the empty key.
    SettingsStore other(s.filePath());
    EXPECT_TRUE(other.keyExists("software\\a\\settings\\history"));
    EXPECT_EQ(other.readString("Software\\A\\Settings", "alpha").value_or("<missing>"), "2");
}

TEST(SettingsStore, AwkwardTextSurvives) {
    TempDir dir;
    SettingsStore s(dir.file("settings.conf"));
    // The name and value hold CR/LF, =, %, ;, # and brackets, all characters a line-based file
    // could take as syntax.
    const QString value = QStringLiteral("line1\r\nline2 = %41 ; #x\n  日本語  ");
    const QString name = QStringLiteral("[we=ird]%name");
    s.writeString("K\\Sub]key", name, value);
    // An empty name is a value of its own, separate from the named one, and it survives as well.
    s.writeString("K\\Sub]key", "", "default value");
    SettingsStore again(s.filePath());
    EXPECT_EQ(again.readString("K\\Sub]key", name).value_or("<missing>"), value);
    EXPECT_EQ(again.readString("K\\Sub]key", "").value_or("<missing>"), "default value");
}

TEST(SettingsStore, DeleteValuesAndKeysRecursively) {
    TempDir dir;
    SettingsStore s(dir.file("settings.conf"));
    s.writeString("R\\A", "v", "1");
    s.writeString("R\\A\\B\\C", "w", "2");
    s.writeString("R\\D", "x", "3");
    // Both deletes match case-insensitively, and deleting R\A also takes B and C beneath it.
    s.deleteValue("R\\a", "V");
    EXPECT_FALSE(s.readString("R\\A", "v").has_value());
    s.deleteKey("r\\A");
    EXPECT_FALSE(s.keyExists("R\\A\\B\\C"));
    EXPECT_EQ(s.subKeys("R"), QStringList({"D"}));
    // dump lists each remaining value as path\name=value; only R\D\x is left.
    EXPECT_EQ(s.dump(), QStringList({"R\\D\\x=3"}));
}

TEST(SettingsStore, SeesChangesMadeByAnotherWriter) {
    TempDir dir;
    SettingsStore a(dir.file("settings.conf"));
    SettingsStore b(dir.file("settings.conf"));
    // a and b are separate objects on one file. b sees a's write, and a's later write keeps b's
    // value, so each write starts from the file's current content.
    a.writeString("K", "n", "1");
    EXPECT_EQ(b.readString("K", "n").value_or("<missing>"), "1");
    b.writeString("K", "m", "2");
    a.writeString("K", "n", "3");  // must not lose b's value
    EXPECT_EQ(b.readString("K", "m").value_or("<missing>"), "2");
    EXPECT_EQ(b.readString("K", "n").value_or("<missing>"), "3");
}

TEST(SettingsStore, FailedWriteRaisesAndKeepsTheFile) {
    TempDir dir;
    // The settings "file" is a folder: nothing can be renamed over it.
    const QString path = dir.file("blocked");
    // Making the store does not fail on the folder; only the write that has to replace it throws.
    SettingsStore s(path);
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    EXPECT_THROW(s.writeString("K", "n", "1"), Exception);
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}
