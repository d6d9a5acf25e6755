/*
 * Tests the frame's start-up check. It runs the colour-depth, user-folder rights, printer and
 * single-instance checks in that order and stops at the first that fails. The fixture replaces
 * each probe with a function that logs its name in calls, so a test can see which checks ran. The
 * shared fixture's messages and answers capture the messages shown and script the replies. A low
 * colour depth asks yes or no, while the other failures tested here show one message and end the
 * check.
 */
#include "FrameFixture.h"

#include <QDir>

namespace {

class StartConditions : public FrameTest {
protected:
    // A frame whose probe reports a fixed machine and records the order of the checks.
    std::unique_ptr<TAppFrame> frameWith(int bpp, bool writable, QString printer) {
        auto f = makeFrame();
        TStartProbe& p = f->StartProbe();
        // Each hook captures this, so every frame made by one fixture logs into the same list.
        p.screenBitsPerPixel = [this, bpp] {
            calls << "color";
            return bpp;
        };
        p.userFolderWritable = [this, writable](QString*) {
            calls << "rights";
            return writable;
        };
        p.usablePrinter = [this, printer] {
            calls << "printer";
            return printer;
        };
        auto realLock = p.acquireInstance;
        // The real lock is wrapped rather than replaced, so two frames in one test really compete
        // for it.
        p.acquireInstance = [this, realLock](const QString& name) {
            calls << "lock";
            return realLock(name);
        };
        return f;
    }
    QStringList calls;
};

TEST_F(StartConditions, AllPassInOrder) {
    auto f = frameWith(24, true, "Office");
    std::vector<TStartCheckResult> report;
    EXPECT_TRUE(f->CheckStartConditions(&report));
    EXPECT_EQ(calls, QStringList({"color", "rights", "printer", "lock"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(f->StartPrinter(), "Office");
    ASSERT_EQ(report.size(), 4u);
    // The report holds one result per check, in the order the checks ran.
    EXPECT_EQ(report[3].condition, ecExclusive);
}

TEST_F(StartConditions, FewColoursAskAndYesContinues) {
    auto f = frameWith(8, true, "Office");
    // This is the queued reply to the colour-depth question; Yes lets the other three checks run.
    answers = {mbYes};
    EXPECT_TRUE(f->CheckStartConditions());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("「Vellumo」は、32,000色以上の\r\n"));
    EXPECT_EQ(messages[0].buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(StartConditions, FewColoursAndNoEndsTheCheck) {
    auto f = frameWith(8, true, "Office");
    answers = {mbNo};
    // No makes the check fail at once, before the rights probe is called.
    EXPECT_FALSE(f->CheckStartConditions());
    EXPECT_EQ(calls, QStringList({"color"}));
    // Nine bits per pixel are enough.
    calls.clear();
    auto g = frameWith(9, true, "Office");
    EXPECT_TRUE(g->CheckStartConditions());
}

TEST_F(StartConditions, MissingRightsAndMissingPrinterFail) {
    auto f = frameWith(32, false, "Office");
    EXPECT_FALSE(f->CheckStartConditions());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "「Vellumo」の実行には\r\n標準ユーザー（PowerUsers）以上の権限が必要です");
    // Failed rights end the check before the printer probe, and no question is asked.
    EXPECT_EQ(calls, QStringList({"color", "rights"}));

    messages.clear();
    // An empty printer name counts as no usable printer.
    auto g = frameWith(32, true, "");
    EXPECT_FALSE(g->CheckStartConditions());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("通常使うプリンタがセットされていません"));
}

TEST_F(StartConditions, SecondInstanceIsRefused) {
    auto first = frameWith(32, true, "Office");
    ASSERT_TRUE(first->CheckStartConditions());
    auto second = frameWith(32, true, "Office");
    EXPECT_FALSE(second->CheckStartConditions());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Vellumoは、すでに実行中です");
    // Once the first frame is gone, the lock is free again.
    first.reset();
    second.reset();
    messages.clear();
    auto third = frameWith(32, true, "Office");
    EXPECT_TRUE(third->CheckStartConditions());
}

TEST_F(StartConditions, OnlyTheRequestedConditionsAreChecked) {
    auto f = frameWith(8, false, "");
    // ExecuteCondition limits the run to the listed checks, so the failing colour, rights and
    // printer probes are never called.
    f->ExecuteCondition = {ecExclusive};
    EXPECT_TRUE(f->CheckStartConditions());
    EXPECT_EQ(calls, QStringList({"lock"}));
}

TEST_F(StartConditions, RealProbeWithoutPrintServerUsesThePdfPrinter) {
    // Pointing the print server at a socket that does not exist leaves the real probe without a
    // server printer, and it then chooses the PDF printer.
    ScopedEnv noServer("CUPS_SERVER", dir.file("no-such-cupsd.sock"));
    auto f = makeFrame();
    std::vector<TStartCheckResult> report;
    EXPECT_TRUE(f->CheckStartConditions(&report));
    EXPECT_EQ(f->StartPrinter(), "PDFファイル");
    // The rights check made the per-user data folder.
    EXPECT_TRUE(QDir(dir.file("data/Vellumo/1.0")).exists());
}

}  // namespace
