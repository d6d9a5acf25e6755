// The manager's calls and states against SANE's test backend: the document feeder, one or
// several transfers, failures reported with the SANE status, stopping during a read, the
// temporary files, the deferred close, the identity and the log.

#include "scanner/Messages.h"
#include "tests/scanner/SaneFixture.h"

#include <QElapsedTimer>

using ManagerTest = SaneTest;

namespace {

ScanSettings feeder(ScanSettings s) {
    s.source = QStringLiteral("adf");
    return s;
}

// A scan slow enough to be stopped: a large picture read in blocks of 16 bytes.
ScanSettings slow(ScanSettings s) {
    s.options.emplace_back(QStringLiteral("read-limit"), QStringLiteral("true"));
    s.options.emplace_back(QStringLiteral("read-limit-size"), QStringLiteral("16"));
    return s;
}

}  // namespace

TEST_F(ManagerTest, DocumentFeederGivesEveryPageWithMultipleTransfer) {
    QStringList log;
    TTwainManager::Instance().SetLog(&log);
    const Result r = acquire(feeder(settings(QStringLiteral("Gray"), 8, 50)), true);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().toStdString());
    // The test backend's feeder holds ten pages.
    ASSERT_EQ(r.pictures.size(), 10u);
    for (const QImage& p : r.pictures) EXPECT_EQ(p.size(), QSize(100, 50));
    EXPECT_EQ(r.disables, 1);
    EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
    EXPECT_EQ(log.count(QStringLiteral("(0006)NativeTransfer")), 10);
    EXPECT_FALSE(log.contains(QStringLiteral("(0000)ResetTransfer")));
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ManagerTest, WithoutMultipleTransferOnlyTheFirstPageIsTakenAndTheRestReset) {
    QStringList log;
    TTwainManager::Instance().SetLog(&log);
    const Result r = acquire(feeder(settings(QStringLiteral("Color"), 8, 50)), false);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.disables, 1);
    const QStringList expected{
        QStringLiteral("(0000)OpenDSM"),        QStringLiteral("(0000)OpenSource"),
        QStringLiteral("(0000)EnableSource"),   QStringLiteral("(0004)ProcessMessage"),
        QStringLiteral("(0006)NativeTransfer"), QStringLiteral("(0000)PendingTransfer"),
        QStringLiteral("(0000)ResetTransfer"),  QStringLiteral("(0000)DisableSource"),
        QStringLiteral("(0000)CloseSource")};
    EXPECT_EQ(log, expected);
}

TEST_F(ManagerTest, JammedPaperIsReportedWithTheSaneStatusAndClosesTheSource) {
    ScanSettings s = settings(QStringLiteral("Gray"), 8, 50);
    s.options.emplace_back(QStringLiteral("read-return-value"),
                           QStringLiteral("SANE_STATUS_JAMMED"));
    const Result r = acquire(s);
    EXPECT_TRUE(r.pictures.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], msg::twainError(SANE_STATUS_JAMMED));
    EXPECT_EQ(r.disables, 1);
    EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
    EXPECT_FALSE(TTwainManager::Instance().SourceEnabled());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ManagerTest, EmptyFeederAndUnknownOptionsFailWithTheirStatus) {
    // Asking the feeder's source with pages already gone is not possible with the test
    // backend; an option the device does not have is, and a wrong value of one it has.
    ScanSettings s = settings(QStringLiteral("Gray"), 8, 50);
    s.options.emplace_back(QStringLiteral("no-such-option"), QStringLiteral("1"));
    Result r = acquire(s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], msg::twainError(SANE_STATUS_UNSUPPORTED));
    EXPECT_TRUE(r.pictures.empty());
    EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
    errors.clear();
    r = acquire(settings(QStringLiteral("Purple"), 8, 50));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], msg::twainError(SANE_STATUS_INVAL));
}

TEST_F(ManagerTest, StoppingDuringAReadEndsWithinABlockAndLeavesNoFile) {
    TTwainManager& m = TTwainManager::Instance();
    m.Hooks().settings = slow(settings(QStringLiteral("Color"), 8, 1200));
    Result r;
    TTwain twain;
    twain.OnTransferFromStream = [&](TTwain&, QIODevice* s, bool c) {
        if (c) ++r.cancels;
        if (s) r.files.push_back(s->readAll());
    };
    twain.OnDisableSource = [&](TTwain&) { ++r.disables; };
    twain.Acquire();
    ASSERT_TRUE(m.SourceEnabled());
    // Let a few blocks arrive, then stop as the window's button does.
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Reading the whole 2400 x 1200 picture 16 bytes at a time would take a long time; the
    // stop is noticed after the block being read.
    m.CloseSource();
    EXPECT_EQ(r.disables, 1);
    EXPECT_FALSE(m.SourceOpen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.files.empty());
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManagerTest, TemporaryFileIsGoneAfterEveryTransferEvenWhenTheHandlerFails) {
    const Result ok = acquire(settings(QStringLiteral("Gray"), 8, 50));
    ASSERT_EQ(ok.tempFilesSeen.size(), 1);
    EXPECT_TRUE(ok.tempFilesSeen[0].startsWith(u"mtf"));  // it existed during the handler
    EXPECT_TRUE(tempFiles().isEmpty());

    const Result failing = acquire(settings(QStringLiteral("Gray"), 8, 50), false, [](TTwain& t) {
        auto inner = t.OnTransferFromStream;
        t.OnTransferFromStream = [inner](TTwain& s, QIODevice* stream, bool c) {
            inner(s, stream, c);
            throw ETwain(QStringLiteral("handler failed"));
        };
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("handler failed"));
    EXPECT_EQ(failing.pictures.size(), 1u);
    EXPECT_EQ(failing.disables, 1);
    EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ManagerTest, CancelInTheOptionsWindowIsOneCancelledTransfer) {
    int asked = 0;
    TTwainManager::Instance().Hooks().askSettings = [&](const ScanChoices& c) {
        ++asked;
        EXPECT_TRUE(c.modes.contains(QStringLiteral("Color")));
        EXPECT_TRUE(c.modes.contains(QStringLiteral("Lineart")));
        EXPECT_TRUE(c.sources.contains(QStringLiteral("adf")));
        return std::optional<ScanSettings>();
    };
    const Result r = acquire(settings(QStringLiteral("Gray"), 8, 50));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.cancels, 1);
    EXPECT_TRUE(r.pictures.empty());
    EXPECT_EQ(r.disables, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManagerTest, CloseDuringATransferWaitsForTheNextMessage) {
    TTwainManager& m = TTwainManager::Instance();
    bool openInHandler = false, closingInHandler = false;
    const Result r = acquire(feeder(settings(QStringLiteral("Gray"), 8, 50)), true, [&](TTwain& t) {
        t.AutoClose = false;
        auto inner = t.OnTransferFromStream;
        t.OnTransferFromStream = [&, inner](TTwain& s, QIODevice* st, bool c) {
            inner(s, st, c);
            m.CloseSource();
            openInHandler = m.SourceOpen() && m.SourceEnabled();
            closingInHandler = s.Closing();
        };
    });
    EXPECT_TRUE(openInHandler);
    EXPECT_TRUE(closingInHandler);
    // Closed by the routing before the feeder's next page was handed over.
    EXPECT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.disables, 1);
    EXPECT_FALSE(m.SourceOpen());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManagerTest, IdentityAndSourcesAndMissingLibrary) {
    TTwainManager& m = TTwainManager::Instance();
    const TwIdentity& id = m.AppIdentity();
    EXPECT_EQ(id.Language, 2);
    EXPECT_EQ(id.Country, 81);
    EXPECT_EQ(id.SupportedGroups, 3u);
    EXPECT_EQ(id.Manufacturer, QStringLiteral("Quilmont"));
    m.SetProductName(QStringLiteral("Vellumo"));
    EXPECT_EQ(id.ProductFamily, QStringLiteral("Vellumo"));
    try {
        m.SetProductName(QStringLiteral("Other"));
        ADD_FAILURE() << "a second product name was taken";
    } catch (const ETwain& e) {
        EXPECT_EQ(e.message(), msg::twainProductNameSet());
    }
    const std::vector<TwSourceInfo> sources = m.Sources();
    ASSERT_EQ(sources.size(), 2u);  // number_of_devices in the test configuration
    EXPECT_EQ(sources[0].name, QStringLiteral("test:0"));
    EXPECT_TRUE(m.Loaded());

    // The selection picks what the chooser answers; no answer is no selection.
    m.Hooks().chooseSource = [](const std::vector<TwSourceInfo>& list, int current) {
        EXPECT_EQ(current, 0);
        return std::optional<int>(int(list.size()) - 1);
    };
    EXPECT_TRUE(TTWainSelectDialog().Execute());
    EXPECT_EQ(m.SourceIdentity().ProductName, QStringLiteral("test:1"));
    m.Hooks().chooseSource = [](const std::vector<TwSourceInfo>&, int) {
        return std::optional<int>();
    };
    EXPECT_FALSE(TTWainSelectDialog().Execute());

    TTwainManager::Destroy();
    const QString library = TTwainManager::LibraryName();
    TTwainManager::SetLibraryName(QStringLiteral("libsane-missing.so.9"));
    try {
        TTwainManager::Instance().Sources();
        ADD_FAILURE() << "no error without the library";
    } catch (const ETwain& e) {
        EXPECT_EQ(e.message(), msg::twainDriverNotFound());
    }
    TTwainManager::SetLibraryName(library);
}

TEST_F(ManagerTest, UnknownLengthGrowsUpToTheCap) {
    // A hand scanner does not say how many lines it delivers.
    ScanSettings s = settings(QStringLiteral("Gray"), 8, 50);
    s.options.emplace_back(QStringLiteral("hand-scanner"), QStringLiteral("true"));
    Result r = acquire(s);
    ASSERT_EQ(r.pictures.size(), 1u) << (errors.empty() ? "" : errors[0].toStdString());
    EXPECT_GT(r.pictures[0].height(), 0);
    const qint64 bytes = qint64(r.pictures[0].width()) * r.pictures[0].height();
    // With a cap below what the device sends, the scan fails instead of growing further.
    TTwainManager::Instance().Hooks().frameCap = bytes / 2;
    r = acquire(s);
    EXPECT_TRUE(r.pictures.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], msg::twainError(SANE_STATUS_NO_MEM));
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ManagerTest, ResetFeederPageIsNotTransferredLater) {
    // Without auto close the source stays enabled after the first page; the feeder's next
    // page, reset while it was being read, must not come up as a transfer.
    TTwainManager& m = TTwainManager::Instance();
    m.Hooks().settings = feeder(settings(QStringLiteral("Gray"), 8, 50));
    int pictures = 0, disables = 0;
    TTwain twain;
    twain.AutoClose = false;
    twain.OnTransferFromStream = [&](TTwain&, QIODevice* s, bool) { pictures += s ? 1 : 0; };
    twain.OnDisableSource = [&](TTwain&) { ++disables; };
    twain.Acquire();
    ASSERT_TRUE(waitFor([&] { return pictures == 1; }));
    QDeadlineTimer settle(500);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].toStdString());
    EXPECT_TRUE(m.SourceEnabled());
    m.CloseSource();
    EXPECT_EQ(disables, 1);
    EXPECT_FALSE(m.SourceOpen());
}
