// corvane-tool papers check-update / fetch-update / unpack, and env show / apply: the
// catalogue update over HTTP without the dialog, and the environment settings as the
// dialog writes them. The proxy password is never printed.
#include "app/DataMain.h"
#include "document/Messages.h"
#include "editor/EnvironmentModel.h"
#include "paper/PPRDownload.h"
#include "paper/PapersV2.h"
#include "paper/UpdateMessages.h"
#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/DownloadMessages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// Pads to four digits, so 7 prints as "0007"; longer numbers such as 12345 print unchanged.
QString UpdateNumberLine(int number) {
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// These options are shared by check-update and fetch-update.
struct UpdateOptions {
    QCommandLineOption url{QStringLiteral("url"), QString(), QStringLiteral("U")};
    QCommandLineOption proxy{QStringLiteral("proxy"), QString(), QStringLiteral("HOST:PORT")};
    QCommandLineOption user{QStringLiteral("proxy-user"), QString(), QStringLiteral("U")};
    QCommandLineOption password{QStringLiteral("proxy-password"), QString(), QStringLiteral("P")};
    void addTo(QCommandLineParser& p) const { p.addOptions({url, proxy, user, password}); }
};

// A stored value that is not above zero, including zero, a negative number or NaN, prints "-".
QString dateText(double stored) {
    if (!(stored > 0)) return QStringLiteral("-");
    return platform::fromStoredDateTime(stored).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The download configured from the settings, then from the options.
void configure(TPPRDownload& download, const QCommandLineParser& p, const UpdateOptions& o) {
    toolDataModule();  // the frame whose settings are read
    // The settings are applied first, so each option given below overrides them.
    ConfigureFromSettings(download);
    THTTPDownload& http = download.Http();
    if (p.isSet(o.url)) download.URL = p.value(o.url);
    if (p.isSet(o.proxy)) {
        const QString value = p.value(o.proxy);
        // --proxy clears host, user and password. "direct" leaves the host empty.
        http.ProxyHost.clear();
        http.ProxyUser.clear();
        http.ProxyPassword.clear();
        if (value != u"direct") {
            // Any other value splits at the last colon: "host:3128" gives port 3128, and no colon
            // gives port 80. An empty host, as in ":3128", raises a bad-option error.
            const qsizetype colon = value.lastIndexOf(u':');
            http.ProxyHost = colon < 0 ? value : value.left(colon);
            http.ProxyPort = colon < 0 ? 80 : ProxyPortNumber(value.mid(colon + 1));
            if (http.ProxyHost.isEmpty()) badOption(QStringLiteral("--proxy"));
        }
    }
    // --proxy-user sets the user and password together, and the password is empty when
    // --proxy-password is absent. Without --proxy-user, --proxy-password changes nothing here.
    if (p.isSet(o.user)) {
        http.ProxyUser = p.value(o.user);
        http.ProxyPassword = p.value(o.password);
    }
}

// Checks for an update; prints number, date and the update file's address.
bool check(TPPRDownload& download) {
    QString failure;
    // Both failure handlers store their message in `failure`, so a failed check reports the HTTP
    // message; when it is empty, the bad-description message is used instead.
    download.Http().OnFailure =
        download.Http().OnConnectionFailed = [&failure](const QString& m) { failure = m; };
    // The network is checked before any request, and no network gives the connect error.
    if (!download.Http().NetworkAvailable()) {
        err(msg::cannotConnect(QString()));
        return false;
    }
    if (!download.CheckForUpdate()) {
        err(failure.isEmpty() ? msg::badUpdateDescription() : failure);
        return false;
    }
    // Prints one tab-separated line: the padded number, the file date and the address of the
    // update file.
    out(UpdateNumberLine(download.UpdateNumber()) + u'\t' + dateText(download.FileDate()) + u'\t' +
        download.UpdateFileURL());
    return true;
}

}  // namespace

int runPaperUpdateCommand(const ToolCommand& command, const QStringList& commandArgs) {
    const QString sub = commandArgs.value(0);
    // unpack is handled before option parsing and counts its own word, so it needs three words:
    // unpack, IN and OUT. The prepared temporary file is copied atomically to OUT, and OUT's size
    // is printed.
    if (sub == u"unpack") {
        const auto words = plainArguments(command, commandArgs);
        if (!words || words->size() != 3) return usageError(command);
        QString why;
        const platform::TemporaryFile plain = PrepareUpdateFile(words->at(1));
        QFile f(plain.path());
        // An unreadable prepared file throws instead of returning 1.
        if (!f.open(QIODevice::ReadOnly)) throw Exception(msg::cannotReadUpdateFile(plain.path()));
        if (!platform::writeFileAtomically(words->at(2), f.readAll(), &why, 0644)) {
            err(msg::cannotStoreDownload(why));
            return 1;
        }
        out(QString::number(QFileInfo(words->at(2)).size()));
        return 0;
    }
    QCommandLineParser parser;
    UpdateOptions options;
    options.addTo(parser);
    if (!parseCommandLine(parser, command, commandArgs)) return usageError(command);
    const QStringList args = parser.positionalArguments();
    TPPRDownload download;
    // configure can raise on a bad --proxy, before any verb runs.
    configure(download, parser, options);
    if (sub == u"check-update" && args.size() == 1) return check(download) ? 0 : 1;
    if (sub != u"fetch-update" || args.size() != 2) return usageError(command);
    // The catalogue must already exist as a file, and this is checked before any network access.
    if (!QFileInfo(args[1]).isFile()) {
        err(msg::cannotOpenFile(args[1]));
        return 1;
    }
    if (!check(download)) return 1;
    QString failure;
    // The handlers are set again so that download failures land in this function's `failure` and
    // are printed below.
    download.Http().OnFailure =
        download.Http().OnConnectionFailed = [&failure](const QString& m) { failure = m; };
    // A description with number 0 or date 0 is refused before downloading.
    if (download.UpdateNumber() == 0 || download.FileDate() == 0) {
        err(msg::badUpdateDescription());
        return 1;
    }
    if (!download.DownloadUpdate()) {
        err(failure);
        return 1;
    }
    TPapersV2 catalogue;
    // The catalogue is opened with false to apply the update; after the download is discarded it
    // is closed and reopened with true to read back the record.
    catalogue.Open(args[1], false);
    ApplyUpdateFile(catalogue, download.WorkFileName(), {});
    download.Discard();
    catalogue.Close();
    catalogue.Open(args[1], true);
    const TPaperUpdate& record = catalogue.UpdateRecord();
    // Prints the catalogue's update number text and last update time, tab-separated.
    out(record.NumberText() + u'\t' +
        record.LastUpdateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return 0;
}

bool isPaperUpdateSubcommand(const QString& word) {
    // These are the words that runPaperUpdateCommand accepts as its first word.
    return QStringList{"check-update", "fetch-update", "unpack"}.contains(word);
}

namespace {

// Shows "off" when not limited; otherwise shows the size.
QString limitText(bool limited, int size) {
    return limited ? QString::number(size) : QStringLiteral("off");
}

// Prints one tab-separated name/value line per setting. The proxy password shows only as "none" or
// "set".
void show(const TEnvironmentModel& m) {
    out(QStringLiteral("hints\t") + QLatin1String(m.ShowHint ? "on" : "off"));
    out(QStringLiteral("banding\t") + QString::number(m.Banding));
    out(QStringLiteral("disp-limit\t") + limitText(m.DispLimited, m.DispLimitSize));
    out(QStringLiteral("print-limit\t") + limitText(m.PrintLimited, m.PrintLimitSize));
    out(QStringLiteral("cache\t") + QLatin1String(m.CacheEnabled ? "on" : "off"));
    out(QStringLiteral("cache-limit\t") +
        (m.CacheUnlimited ? QStringLiteral("unlimited") : m.CacheLimitText));
    out(QStringLiteral("proxy\t") +
        (m.ProxyDirect ? QStringLiteral("direct") : m.ProxyAddress + u':' + m.ProxyPort));
    // proxy-server is printed even when the proxy is direct. "environment" is added when
    // ProxyFromSystem is true.
    out(QStringLiteral("proxy-server\t") + m.ProxyAddress + u':' + m.ProxyPort +
        (m.ProxyFromSystem() ? QStringLiteral("\tenvironment") : QString()));
    out(QStringLiteral("proxy-account\t") +
        (m.ProxyUseAccount ? m.ProxyAccount : QStringLiteral("off")));
    out(QStringLiteral("proxy-password\t") +
        (m.ProxyPassword.isEmpty() ? QStringLiteral("none") : QStringLiteral("set")));
}

// A limit option: "off" or a number within [min, max].
void limitOption(const QString& value, const char* name, int min, int max, bool& limited,
                 int& size) {
    // "off" clears the flag and keeps the old size. A number in [min, max] sets both the flag and
    // the size; anything else raises a bad-option error.
    if (value == u"off") {
        limited = false;
        return;
    }
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < min || v > max) badOption(QLatin1String(name));
    limited = true;
    size = v;
}

// Only "on" and "off" are accepted; any other value raises.
bool onOff(const QString& value, const char* name) {
    if (value == u"on") return true;
    if (value != u"off") badOption(QLatin1String(name));
    return false;
}

}  // namespace

int runEnv(const ToolCommand& command, const QStringList& commandArgs) {
    QCommandLineParser parser;
    const QCommandLineOption banding(QStringLiteral("banding"), QString(), QStringLiteral("N"));
    const QCommandLineOption hints(QStringLiteral("hints"), QString(), QStringLiteral("on|off"));
    const QCommandLineOption disp(QStringLiteral("disp-limit"), QString(), QStringLiteral("N"));
    const QCommandLineOption print(QStringLiteral("print-limit"), QString(), QStringLiteral("N"));
    const QCommandLineOption cache(QStringLiteral("cache"), QString(), QStringLiteral("on|off"));
    const QCommandLineOption cacheLimit(QStringLiteral("cache-limit"), QString(),
                                        QStringLiteral("N"));
    const QCommandLineOption proxy(QStringLiteral("proxy"), QString(), QStringLiteral("P"));
    const QCommandLineOption user(QStringLiteral("proxy-user"), QString(), QStringLiteral("U"));
    const QCommandLineOption password(QStringLiteral("proxy-password"), QString(),
                                      QStringLiteral("P"));
    const QCommandLineOption noAccount(QStringLiteral("no-proxy-account"));
    parser.addOptions(
        {banding, hints, disp, print, cache, cacheLimit, proxy, user, password, noAccount});
    if (!parseCommandLine(parser, command, commandArgs)) return usageError(command);
    const QStringList args = parser.positionalArguments();
    // Exactly one word is required, either show or apply.
    if (args.size() != 1 || (args[0] != u"show" && args[0] != u"apply")) return usageError(command);
    // The data module is set up before the model loads.
    toolDataModule();
    TEnvironmentModel m;
    // Loads the stored settings, passing the system proxy setting.
    m.Load(SystemProxySetting());
    if (args[0] == u"show") {
        show(m);
        return 0;
    }
    if (parser.isSet(banding)) {
        const QString b = parser.value(banding);
        // Only the exact texts "0", "1" and "2" are accepted, so "01" is refused even though toInt
        // would read it.
        if (b != u"0" && b != u"1" && b != u"2") badOption(QStringLiteral("--banding"));
        m.Banding = b.toInt();
    }
    if (parser.isSet(hints)) m.ShowHint = onOff(parser.value(hints), "--hints");
    if (parser.isSet(disp))
        limitOption(parser.value(disp), "--disp-limit", TEnvironmentModel::kDispMin,
                    TEnvironmentModel::kDispMax, m.DispLimited, m.DispLimitSize);
    if (parser.isSet(print))
        limitOption(parser.value(print), "--print-limit", TEnvironmentModel::kPrintMin,
                    TEnvironmentModel::kPrintMax, m.PrintLimited, m.PrintLimitSize);
    if (parser.isSet(cache)) m.CacheEnabled = onOff(parser.value(cache), "--cache");
    if (parser.isSet(cacheLimit)) {
        const QString v = parser.value(cacheLimit);
        // "unlimited" sets the flag. Any other value is stored as text.
        m.CacheUnlimited = v == u"unlimited";
        // A number outside the range leaves the stored limit as it was, as in the dialog.
        if (!m.CacheUnlimited) m.CacheLimitText = v;
    }
    if (parser.isSet(proxy)) {
        const QString v = parser.value(proxy);
        // Splits like the download's --proxy at the last colon, but here the port stays text and
        // is empty when there is no colon.
        m.ProxyDirect = v == u"direct";
        if (!m.ProxyDirect) {
            const qsizetype colon = v.lastIndexOf(u':');
            m.ProxyAddress = colon < 0 ? v : v.left(colon);
            m.ProxyPort = colon < 0 ? QString() : v.mid(colon + 1);
            if (m.ProxyAddress.isEmpty()) badOption(QStringLiteral("--proxy"));
        }
    }
    // --proxy-user turns the account on. --no-proxy-account is applied after it, so it wins when
    // both are given.
    if (parser.isSet(user)) {
        m.ProxyUseAccount = true;
        m.ProxyAccount = parser.value(user);
    }
    if (parser.isSet(password)) m.ProxyPassword = parser.value(password);
    if (parser.isSet(noAccount)) m.ProxyUseAccount = false;
    // Saves, then makes the data module reread its image limits. The printout shows the model as
    // saved.
    m.Save();
    toolDataModule().ReadImageLimits();
    show(m);
    return 0;
}
