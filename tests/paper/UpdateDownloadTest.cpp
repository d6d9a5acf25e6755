// The catalogue update's download: the description and its date text, the proxy password's
// stored form, and the HTTP transfer against a private server on 127.0.0.1 (status, length,
// redirects, caps, abort, stall time-out, proxy with Basic credentials), with nothing left
// in the temporary folder after a failure.

#include "paper/PPRDownload.h"
#include "platform/DateTime.h"
#include "platform/ShiftJis.h"
#include "tests/paper/update/UpdateServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

namespace {

// ParseUpdateDate gives 0 for text it cannot read. That 0 becomes an invalid QDateTime, so the
// tests can check isValid().
QDateTime dateOf(const QByteArray& text) {
    const double d = ParseUpdateDate(text);
    return d == 0 ? QDateTime() : platform::fromStoredDateTime(d);
}

}  // namespace

// Description(line, name) builds the three-line description whose second line is "number,date".
// Here that is update number 12 with a date and time, and the third line is the file to fetch.
TEST(UpdateDescription, ThreeLinesWithSignatureNumberDateAndBareName) {
    auto d = ParseUpdateDescription(Description("12,2004/03/15 10:20:30", "update.ppz"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->number, 12);
    EXPECT_EQ(platform::fromStoredDateTime(d->date),
              QDateTime(QDate(2004, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(d->fileName, "update.ppz");

    // The signature in lower case, LF line ends, no end after the last line.
    d = ParseUpdateDescription("tolvarinx version up file\nx7,2004/3/5\npapers.PPR");
    ASSERT_TRUE(d);
    // "x7" is not read as 7, so the number falls to 0 while the date and the name still parse.
    EXPECT_EQ(d->number, 0);  // not a number
    EXPECT_EQ(d->fileName, "papers.PPR");

    // A fourth line, a missing third line and a changed signature each reject the whole
    // description.
    EXPECT_FALSE(ParseUpdateDescription(Description("1,2004/1/1", "a.ppz") + "more\r\n"));
    EXPECT_FALSE(ParseUpdateDescription("TOLVARINX VERSION UP FILE\r\n1,2004/1/1\r\n"));
    EXPECT_FALSE(ParseUpdateDescription(Description("1,2004/1/1", "a.ppz").replace("UP", "UQ")));
    // A file name with a directory part, a drive, "..", no characters or a tab is refused. A bare
    // non-ASCII name is accepted.
    for (const char* name : {"../x", "a/b.ppz", "a\\b.ppz", "c:x.ppz", "..", "", "a\tb"})
        EXPECT_FALSE(ParseUpdateDescription(Description("1,2004/1/1", name))) << name;
    EXPECT_TRUE(IsBareFileName(QStringLiteral("用紙.ppz")));
}

TEST(UpdateDescription, DateTokensSkipBlanksAndCountDoubleByteCharacters) {
    EXPECT_EQ(dateOf("2004/3/5 9:05:00"), QDateTime(QDate(2004, 3, 5), QTime(9, 5)));
    EXPECT_FALSE(dateOf("2004/13/40").isValid());
    // An hour of 25 is out of range, so the whole date is invalid rather than rolled over.
    EXPECT_FALSE(dateOf("2004/2/3 25:00:00").isValid());
    EXPECT_FALSE(dateOf("").isValid());
    // A missing time counts as midnight.
    EXPECT_EQ(dateOf("2004-03-15"), QDateTime(QDate(2004, 3, 15), QTime(0, 0)));
    // The full-width blank is skipped; a full-width separator is one token.
    const QByteArray fullWidth = "2004" + platform::toCp932(QStringLiteral("／")) + "3/5" +
                                 QByteArray("\x81\x40", 2) + "1:2:3";
    EXPECT_EQ(dateOf(fullWidth), QDateTime(QDate(2004, 3, 5), QTime(1, 2, 3)));
    // Tokens are runs of digits and single other characters, with a double-byte character as one
    // token and blanks skipped. That gives "2004", "／", "3", "/", "5", "1", ":", "2", ":", "3",
    // which is 10 tokens.
    EXPECT_EQ(TokeniseDateText(fullWidth).size(), 10);
    // The leading blanks are skipped, leaving "12", "a", "b" and the lone byte: 4 tokens.
    EXPECT_EQ(TokeniseDateText("  12ab\x82").size(), 4);  // a lead byte at the end stands alone
    // Digits beyond an integer's range are not a number.
    EXPECT_FALSE(dateOf("99999999999/1/1").isValid());
}

// Each password, including an empty one, a multibyte one and one with control characters, must
// round-trip. Its stored form must have one character per byte of its CP932 encoding.
TEST(UpdateDescription, ProxyPasswordScramblingRoundTripsAndPortFallsBackTo80) {
    for (const QString& pw : {QStringLiteral("secret"), QStringLiteral("P"), QStringLiteral("Pzor"),
                              QStringLiteral("パスワード"), QString(), QStringLiteral("a\nb%c")}) {
        const QString stored = ScrambleProxyPassword(pw);
        EXPECT_EQ(UnscrambleProxyPassword(stored), pw);
        EXPECT_EQ(stored.size(), platform::toCp932(pw).size());
    }
    EXPECT_EQ(ScrambleProxyPassword("P"), "P");  // 'P' ^ 'P' = 0 becomes the key byte
    EXPECT_NE(ScrambleProxyPassword("secret"), "secret");
    // The port is trimmed of blanks and falls back to 80 for empty or non-numeric text.
    EXPECT_EQ(ProxyPortNumber("abc"), 80);
    EXPECT_EQ(ProxyPortNumber(""), 80);
    EXPECT_EQ(ProxyPortNumber(" 3128 "), 3128);
    // The default address uses the reserved .invalid domain.
    EXPECT_TRUE(DefaultUpdaterURL().contains(".invalid/"));
}

class UpdateDownload : public ::testing::Test {
protected:
    UpdateDownload() : tmp_("TMPDIR", dir.file("tmp")), server(dir.file("www")) {
        QDir().mkpath(dir.file("tmp"));
        catalogue = MakeUpdateCatalogue(dir.file("scratch.ppr"), 12, {"A", "B"});
        server.put("update.ppz", codecs::Compress(catalogue));
        server.put("papers.PPR", catalogue);
        server.put("plain.ppz", catalogue);
        server.put("Vellumo.vup", Description("12,2004/03/15 10:20:30", "update.ppz"));
    }
    QString tmp() const { return dir.file("tmp"); }
    // Checks the description at `name` and downloads what it names.
    bool fetch(TPPRDownload& d, const QString& name) {
        d.URL = server.url(name);
        return d.CheckForUpdate() && d.DownloadUpdate();
    }
    // An empty result means the working file could not be opened.
    QByteArray workFile(const TPPRDownload& d) const {
        QFile f(d.WorkFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempDir dir;
    ScopedEnv tmp_;
    UpdateServer server;
    QByteArray catalogue;
};

TEST_F(UpdateDownload, ACompressedUpdateIsCheckedFetchedAndUnpacked) {
    ASSERT_GT(server.port(), 0);
    TPPRDownload d;
    ASSERT_TRUE(d.Http().NetworkAvailable());
    QStringList events;
    std::int64_t lastTotal = 0;
    d.Http().OnConnect = [&] { events << "connect"; };
    d.Http().OnPacket = [&] { lastTotal = d.Http().Total(); };
    d.Http().OnSuccess = [&] { events << "success"; };
    d.URL = server.url("Vellumo.vup");
    ASSERT_TRUE(d.CheckForUpdate());
    EXPECT_EQ(d.UpdateNumber(), 12);
    EXPECT_EQ(d.UpdateFileURL(), server.url("update.ppz"));
    // CheckForUpdate already creates both temporary files, the PPR working file and the PPZ
    // download file. That is why two leftovers exist before any download.
    EXPECT_TRUE(QFileInfo(d.WorkFileName()).fileName().startsWith("PPR"));
    EXPECT_TRUE(QFileInfo(d.DownloadFileName()).fileName().startsWith("PPZ"));
    EXPECT_EQ(UpdateLeftovers(tmp()).size(), 2);

    ASSERT_TRUE(d.DownloadUpdate());
    EXPECT_EQ(workFile(d), catalogue);
    // The last Total equals the compressed size, so progress counts bytes received, not bytes
    // unpacked.
    EXPECT_EQ(lastTotal, codecs::Compress(catalogue).size());
    EXPECT_EQ(d.Http().Percent(), 100);
    // There is one connect and success pair per request: first the description, then the update
    // file.
    EXPECT_EQ(events, (QStringList{"connect", "success", "connect", "success"}));
    // Unpacking removes the download file and leaves only the working file, which Discard then
    // deletes.
    EXPECT_EQ(UpdateLeftovers(tmp()).size(), 1);  // the download file is gone
    d.Discard();
    EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty());

    // HTTP/1.0 GETs that name the program; no proxy header without a proxy.
    const QStringList log = server.log();
    // Each request logs three lines: the request line, Proxy-Authorization (empty without a proxy)
    // and User-Agent. Two requests give 6.
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0], "GET /updater/Vellumo/ppr/Vellumo.vup HTTP/1.0");
    EXPECT_EQ(log[1], "Proxy-Authorization: ");
    EXPECT_EQ(log[2], "User-Agent: paper_tests");
    EXPECT_EQ(log[3], "GET /updater/Vellumo/ppr/update.ppz HTTP/1.0");
}

// When the description names a .PPR file, no download file is made and the body goes straight into
// the working file.
TEST_F(UpdateDownload, APlainCatalogueIsFetchedDirectlyIntoTheWorkingFile) {
    server.put("plain.vup", Description("3,2005/1/2 3:04:05", "papers.PPR"));
    TPPRDownload d;
    d.URL = server.url("plain.vup");
    ASSERT_TRUE(d.CheckForUpdate());
    EXPECT_TRUE(d.DownloadFileName().isEmpty());
    ASSERT_TRUE(d.DownloadUpdate());
    EXPECT_EQ(workFile(d), catalogue);
}

// Each case fails either at the description or at the file it names. x5 names plain.ppz, which is
// not compressed, so unpacking fails. x6 names "../update.ppz", which is not a bare name. After
// every case there must be no temporary file and an empty WorkFileName.
TEST_F(UpdateDownload, FailuresNeverLeaveAFileBehind) {
    struct Case {
        const char* description;
        QByteArray content;  // the description's content ("" = the standard one)
    };
    const Case cases[] = {
        {"404-Vellumo.vup", {}},
        {"short-Vellumo.vup", {}},
        {"redirect-Vellumo.vup", {}},
        {"nolength-Vellumo.vup", {}},
        {"x1.vup", Description("1,2004/1/1", "404-update.ppz")},
        {"x2.vup", Description("1,2004/1/1", "short-update.ppz")},
        {"x3.vup", Description("1,2004/1/1", "oversize-update.ppz")},
        {"x4.vup", Description("1,2004/1/1", "redirect-update.ppz")},
        {"x5.vup", Description("1,2004/1/1", "plain.ppz")},  // not compressed
        {"x6.vup", Description("1,2004/1/1", "../update.ppz")},
        {"x7.vup", Description("1,2004/1/1", "short-papers.PPR")},
    };
    for (const Case& c : cases) {
        // Cases without content request the description under a name that was never stored with
        // put.
        if (!c.content.isEmpty()) server.put(c.description, c.content);
        TPPRDownload d;
        QString failure;
        d.Http().OnFailure = [&](const QString& m) { failure = m; };
        EXPECT_FALSE(fetch(d, c.description)) << c.description;
        EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty()) << c.description;
        EXPECT_TRUE(d.WorkFileName().isEmpty()) << c.description;
    }
    // The error page's status is what the failure says.
    TPPRDownload d;
    QString failure;
    d.Http().OnFailure = [&](const QString& m) { failure = m; };
    // The check repeats one failing case with OnFailure captured, to read its message.
    EXPECT_FALSE(fetch(d, "404-Vellumo.vup"));
    EXPECT_TRUE(failure.contains("404")) << failure.toStdString();
}

// A description one byte over kMaxDescriptionBytes is refused, and the failure message names the
// cap.
TEST_F(UpdateDownload, AnOversizeDescriptionIsRefusedByItsCap) {
    server.put("big.vup", QByteArray(kMaxDescriptionBytes + 1, 'x'));
    TPPRDownload d;
    QString failure;
    d.Http().OnFailure = [&](const QString& m) { failure = m; };
    d.URL = server.url("big.vup");
    EXPECT_FALSE(d.CheckForUpdate());
    EXPECT_TRUE(failure.contains(QString::number(kMaxDescriptionBytes))) << failure.toStdString();
}

TEST_F(UpdateDownload, AbortAndStallEndTheTransfer) {
    server.put("silent.vup", Description("1,2004/1/1", "silent-update.ppz"));
    {
        TPPRDownload d;
        // Abort is called from the first packet callback, so the transfer ends partway and
        // Aborted() reports it.
        d.Http().OnPacket = [&] { d.Abort(); };
        EXPECT_FALSE(fetch(d, "silent.vup"));
        EXPECT_TRUE(d.Http().Aborted());
        EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty());
    }
    {
        TPPRDownload d;
        // StallTimeout is set to 1, and the fetch must end on its own well within the 20 seconds
        // checked below, with a failure message and no leftovers.
        d.Http().StallTimeout = 1;
        QString failure;
        d.Http().OnFailure = [&](const QString& m) { failure = m; };
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(fetch(d, "silent.vup"));
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty());
    }
    {
        // A refused connection is the connection-failed event.
        TPPRDownload d;
        QString failed;
        d.Http().OnConnectionFailed = [&](const QString& m) { failed = m; };
        // Port 1 on the loopback address is expected to refuse the connection, which raises
        // OnConnectionFailed rather than ending silently.
        d.URL = QStringLiteral("http://127.0.0.1:1/Vellumo.vup");
        EXPECT_FALSE(d.CheckForUpdate());
        EXPECT_FALSE(failed.isEmpty());
    }
}

// The test server also acts as the proxy. Request lines then carry the full address, and Basic
// credentials are the base64 of "user:pa:ss", with the colon inside the password kept as it is.
// The update file's request goes through the proxy as well.
TEST_F(UpdateDownload, AProxyGetsAbsoluteRequestsWithBasicCredentials) {
    TPPRDownload d;
    d.Http().ProxyHost = QStringLiteral("127.0.0.1");
    d.Http().ProxyPort = server.port();
    d.Http().ProxyUser = QStringLiteral("user");
    d.Http().ProxyPassword = QStringLiteral("pa:ss");
    // The address names a host that does not exist: only the proxy can answer.
    d.URL = QStringLiteral("http://update.vellumo.invalid/updater/Vellumo/ppr/Vellumo.vup");
    ASSERT_TRUE(d.CheckForUpdate());
    ASSERT_TRUE(d.DownloadUpdate());
    EXPECT_EQ(workFile(d), catalogue);
    const QStringList log = server.log();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[0], "GET http://update.vellumo.invalid/updater/Vellumo/ppr/Vellumo.vup HTTP/1.0");
    EXPECT_EQ(log[1], "Proxy-Authorization: Basic " +
                          QString::fromLatin1(QByteArray("user:pa:ss").toBase64()));
    EXPECT_EQ(log[3], "GET http://update.vellumo.invalid/updater/Vellumo/ppr/update.ppz HTTP/1.0");
}

// Both environment proxies point at a refusing port, so the fetch succeeding shows they are not
// used.
TEST_F(UpdateDownload, ADirectConnectionIgnoresTheEnvironmentsProxy) {
    ScopedEnv proxy("http_proxy", QStringLiteral("http://127.0.0.1:1/"));
    ScopedEnv proxyUpper("HTTP_PROXY", QStringLiteral("http://127.0.0.1:1/"));
    TPPRDownload d;
    EXPECT_TRUE(fetch(d, "Vellumo.vup"));
}

// PrepareUpdateFile takes a compressed or a plain file and returns a temporary PPR-prefixed file
// holding the catalogue. Each file is gone once its TemporaryFile is destroyed at the end of the
// loop pass, as the check after the loop shows.
TEST_F(UpdateDownload, AManualUpdateFileIsUnpackedOrCopied) {
    const QString packed = server.put("manual.ppz", codecs::Compress(catalogue));
    const QString plain = server.put("manual.ppr", catalogue);
    for (const QString& source : {packed, plain}) {
        platform::TemporaryFile file = PrepareUpdateFile(source);
        EXPECT_TRUE(QFileInfo(file.path()).fileName().startsWith("PPR"));
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), catalogue);
    }
    EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty());
    // Cutting 10 bytes off the compressed data makes unpacking throw, and no partial file is left
    // behind.
    QByteArray damaged = codecs::Compress(catalogue);
    damaged.chop(10);
    EXPECT_THROW(PrepareUpdateFile(server.put("bad.ppz", damaged)), std::exception);
    EXPECT_TRUE(UpdateLeftovers(tmp()).isEmpty());
}
