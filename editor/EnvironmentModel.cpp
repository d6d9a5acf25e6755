/*
 * Maps the environment settings between the settings store and TEnvironmentModel's fields. Load
 * reads each key with a default, pulls out-of-range values back into range, and may fill the proxy
 * from the environment. Save writes every key back, switches the hints through a callback, updates
 * the shared picture limits, and keeps a history of the installation folder. The system proxy
 * values are remembered on load so that Save can tell whether the user changed them.
 */
#include "editor/EnvironmentModel.h"

#include "app/frame/AppFrame.h"
#include "objects/AlbumPhotoShared.h"
#include "paper/PPRDownload.h"
#include "platform/SettingsStore.h"

#include <QUrl>
#include <algorithm>
#include <climits>
#include <tuple>

namespace {

const QString kShowHint = QStringLiteral("DefaultShowHint");
const QString kBanding = QStringLiteral("Banding");
const QString kCDPath = QStringLiteral("CDPath");
const QString kDispLimit = QStringLiteral("ImageDispLimit");
const QString kDispLimitSize = QStringLiteral("ImageDispLimitSize");
const QString kPrintLimit = QStringLiteral("ImagePrintLimit");
const QString kPrintLimitSize = QStringLiteral("ImagePrintLimitSize");
const QString kCacheEnabled = QStringLiteral("CacheEnabl");
const QString kCacheLimit = QStringLiteral("CacheLimit");
const QString kProxyUse = QStringLiteral("ProxyUse");
const QString kProxyAddress = QStringLiteral("ProxyAddress");
const QString kProxyPort = QStringLiteral("ProxyPort");
const QString kProxyUseAccount = QStringLiteral("ProxyUseAccount");
const QString kProxyAccount = QStringLiteral("ProxyAccount");
const QString kProxyPassword = QStringLiteral("ProxyPassword");
constexpr int kHistoryLength = 10;

// The folder joins the front of the folder history (each folder once).
void addToHistory(const QString& folder) {
    TAppFrame* frame = TAppFrame::Current();
    // Without a current frame there is no store, and the history is left unchanged.
    if (!frame) return;
    const QString key = frame->ExpandOrKeep(QStringLiteral("$(CDPathHistory)"));
    platform::SettingsStore& store = frame->Settings();
    // The new folder starts the list. Stored entries follow unless they are empty or already
    // present, ignoring case. For example, the stored entries "D:/a" and "E:/b" plus the folder
    // "e:/B" give "e:/B", "D:/a".
    QStringList items{folder};
    for (const QString& name : store.valueNames(key)) {
        const QString v = store.readString(key, name).value_or(QString());
        if (!v.isEmpty() && !items.contains(v, Qt::CaseInsensitive)) items << v;
    }
    // The key is deleted and rewritten under the names "0", "1" and so on. Dropped duplicates
    // leave no gaps, and at most kHistoryLength (10) entries remain.
    store.deleteKey(key);
    for (int i = 0; i < std::min<int>(int(items.size()), kHistoryLength); ++i)
        store.writeString(key, QString::number(i), items[i]);
}

}  // namespace

bool TEnvironmentModel::ShowsLimited(bool flag, int size) {
    // A set flag with 800 gives true. A cleared flag, a size of 0 or INT_MAX gives false.
    const int effective = flag ? size : 0;
    return effective >= 1 && effective != INT_MAX;
}

bool TEnvironmentModel::CacheLimitFromText(const QString& text, int* limit) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Only whole numbers within kCacheMin..kCacheMax are accepted after trimming. " 250 " gives
    // 250, while "5", "abc" or "" return false and leave *limit untouched.
    if (!ok || v < kCacheMin || v > kCacheMax) return false;
    *limit = v;
    return true;
}

void TEnvironmentModel::Load(const QString& systemProxy) {
    ShowHint = ReadBoolSetting(kShowHint, true);
    Banding = ReadIntegerSetting(kBanding, 1);
    // An unknown print method falls back to standard (1).
    if (Banding < 0 || Banding > 2) Banding = 1;
    CDPath = ReadStringSetting(kCDPath, QString());
    CDPathAutomatic = CDPath.isEmpty();

    const bool disp = ReadBoolSetting(kDispLimit, true);
    const int dispSize = ReadIntegerSetting(kDispLimitSize, 800);
    // The limited flag comes from the raw stored size, and only the shown size is clamped. A
    // stored 5000 stays limited and shows 2000, while INT_MAX means no limit.
    DispLimited = ShowsLimited(disp, dispSize);
    DispLimitSize = std::clamp(dispSize, kDispMin, kDispMax);
    const bool print = ReadBoolSetting(kPrintLimit, true);
    const int printSize = ReadIntegerSetting(kPrintLimitSize, 3000);
    PrintLimited = ShowsLimited(print, printSize);
    PrintLimitSize = std::clamp(printSize, kPrintMin, kPrintMax);

    CacheEnabled = ReadBoolSetting(kCacheEnabled, true);
    const int cacheLimit = ReadIntegerSetting(kCacheLimit, 0);
    // 0, a negative value or INT_MAX mean unlimited, with an empty text. A stored 50 gives
    // CacheUnlimited false and the text "50".
    CacheUnlimited = cacheLimit <= 0 || cacheLimit == INT_MAX;
    CacheLimitText = CacheUnlimited ? QString() : QString::number(cacheLimit);

    // ProxyDirect is read from the "ProxyUse" key, and Save writes it back there.
    ProxyDirect = ReadBoolSetting(kProxyUse, true);
    ProxyAddress = ReadStringSetting(kProxyAddress, QString());
    ProxyPort = ReadStringSetting(kProxyPort, QString());
    fromSystem_ = false;
    // The environment proxy is used only when both stored fields are empty. fromSystem_ is set
    // only if a host was found, and the parsed values are kept for the comparison in Save.
    if (ProxyAddress.isEmpty() && ProxyPort.isEmpty() && !systemProxy.trimmed().isEmpty()) {
        std::tie(ProxyAddress, ProxyPort) = ParseSystemProxy(systemProxy);
        fromSystem_ = !ProxyAddress.isEmpty();
        if (!fromSystem_) ProxyPort.clear();
        systemAddress_ = ProxyAddress;
        systemPort_ = ProxyPort;
    }
    ProxyUseAccount = ReadBoolSetting(kProxyUseAccount, false);
    ProxyAccount = ReadStringSetting(kProxyAccount, QString());
    ProxyPassword = UnscrambleProxyPassword(ReadStringSetting(kProxyPassword, QString()));
}

void TEnvironmentModel::Save(const std::function<void(bool)>& applyHints) const {
    WriteIntegerSetting(kBanding, Banding);
    // An automatic path is written as an empty string, which Load reads back as automatic. Only a
    // non-empty folder enters the history.
    const QString folder = CDPathAutomatic ? QString() : CDPath.trimmed();
    WriteStringSetting(kCDPath, folder);
    if (!folder.isEmpty()) addToHistory(folder);
    WriteBoolSetting(kShowHint, ShowHint);
    if (applyHints) applyHints(ShowHint);
    WriteBoolSetting(kCacheEnabled, CacheEnabled);
    int limit = 0;
    // A rejected text writes nothing, so the previously stored limit stays.
    if (CacheUnlimited)
        WriteIntegerSetting(kCacheLimit, 0);
    else if (CacheLimitFromText(CacheLimitText, &limit))
        WriteIntegerSetting(kCacheLimit, limit);
    WriteBoolSetting(kDispLimit, DispLimited);
    WriteIntegerSetting(kDispLimitSize, DispLimitSize);
    WriteBoolSetting(kPrintLimit, PrintLimited);
    WriteIntegerSetting(kPrintLimitSize, PrintLimitSize);
    // The process-wide limits use 0 for no limit.
    AlbumPhotoShared().displayLimit = DispLimited ? DispLimitSize : 0;
    AlbumPhotoShared().printLimit = PrintLimited ? PrintLimitSize : 0;

    WriteBoolSetting(kProxyUse, ProxyDirect);
    // Values filled from the system's proxy are not made settings of their own while the
    // user connects directly and left them as they were.
    const bool untouchedSystemValues =
        fromSystem_ && ProxyDirect && ProxyAddress == systemAddress_ && ProxyPort == systemPort_;
    // Take a system proxy of "host:3128" with the direct connection kept. The two keys then stay
    // empty, so the next Load fills them from the environment again.
    if (!untouchedSystemValues) {
        WriteStringSetting(kProxyAddress, ProxyAddress.trimmed());
        WriteStringSetting(kProxyPort, ProxyPort.trimmed());
    }
    WriteBoolSetting(kProxyUseAccount, ProxyUseAccount);
    WriteStringSetting(kProxyAccount, ProxyAccount);
    WriteStringSetting(kProxyPassword, ScrambleProxyPassword(ProxyPassword));
}

QString SystemProxySetting() {
    // The lower-case variable wins. With both variables unset the result is empty, and Load skips
    // the system proxy.
    const QString lower = qEnvironmentVariable("http_proxy");
    return lower.isEmpty() ? qEnvironmentVariable("HTTP_PROXY") : lower;
}

std::pair<QString, QString> ParseSystemProxy(const QString& text) {
    const QString t = text.trimmed();
    QUrl url(t.contains(QStringLiteral("://")) ? t : QStringLiteral("http://") + t);
    // An invalid URL, or one without a host, gives two empty strings.
    if (!url.isValid() || url.host().isEmpty()) return {};
    const int port = url.port();
    // url.port() returns -1 when the URL has no port, which becomes "80".
    return {url.host(), port > 0 ? QString::number(port) : QStringLiteral("80")};
}
