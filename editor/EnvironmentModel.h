#pragma once
// TEnvironmentModel: what the environment settings dialog shows and writes, without
// widgets. Load reads the settings store; Save writes it back in a fixed order (print
// method, installation folder, hints, cache, picture limits, proxy) and sets the
// process-wide picture limits. The dialog and corvane-tool env drive it.

#include <QString>
#include <functional>
#include <utility>

class TEnvironmentModel {
public:
    // Up-down ranges.
    static constexpr int kDispMin = 100, kDispMax = 2000, kPrintMin = 100, kPrintMax = 3000;
    static constexpr int kCacheMin = 10, kCacheMax = 9999, kCacheStep = 10;

    // Tab "環境設定".
    bool ShowHint = true;
    int Banding = 1;  // 0 fast, 1 standard, 2 fine
    bool CDPathAutomatic = true;
    QString CDPath;
    bool DispLimited = true;
    int DispLimitSize = 800;
    bool PrintLimited = true;
    int PrintLimitSize = 3000;

    // Tab "インターネット設定".
    bool ProxyDirect = true;
    QString ProxyAddress;
    QString ProxyPort;
    bool ProxyUseAccount = false;
    QString ProxyAccount;
    QString ProxyPassword;  // plain; stored scrambled

    // Tab "キャッシュ設定".
    bool CacheEnabled = true;
    bool CacheUnlimited = true;
    QString CacheLimitText;  // the number field as typed

    // Reads every value; the proxy address and port come from `systemProxy` (the
    // environment's http_proxy in its URL form) when both settings are empty.
    void Load(const QString& systemProxy);
    // Writes every value in the dialog's order; `applyHints` switches the application's
    // tool tips right after "DefaultShowHint" was written.
    void Save(const std::function<void(bool)>& applyHints = {}) const;

    bool ProxyFieldsEnabled() const { return !ProxyDirect; }
    bool AccountFieldsEnabled() const { return !ProxyDirect && ProxyUseAccount; }
    bool CacheSizeChoicesEnabled() const { return CacheEnabled; }
    bool CacheNumberEnabled() const { return CacheEnabled && !CacheUnlimited; }
    // Whether the proxy fields hold the values filled from the system's proxy.
    bool ProxyFromSystem() const { return fromSystem_; }

    // A limit shows "no limit" when its effective value (the size when the flag is set,
    // else 0) is below 1 or the largest 32-bit integer.
    static bool ShowsLimited(bool flag, int size);
    // The stored cache limit the number field gives: none when it must stay unchanged.
    static bool CacheLimitFromText(const QString& text, int* limit);

private:
    bool fromSystem_ = false;
    QString systemAddress_, systemPort_;
};

// The system's proxy setting: http_proxy, else HTTP_PROXY.
QString SystemProxySetting();
// Host and port of a proxy in URL form ("http://user:pw@host:3128/", or "host:3128");
// the port is "80" when none is given or it is not a number.
std::pair<QString, QString> ParseSystemProxy(const QString& text);
