/*
 * Carries out the catalogue update over HTTP. THTTPDownload::Get runs one request from the fields
 * and events set on it, keeping the body in memory or writing it to a file. TPPRDownload uses Get
 * twice, in order: CheckForUpdate fetches the description, derives the update file's address and
 * makes the working files, then DownloadUpdate fetches that file and unpacks it into the working
 * file when it is packed. The free functions read the address and proxy from settings, copy a
 * local update file into a working file, and merge an update catalogue into an open one.
 */
#include "paper/PPRDownload.h"

#include "app/frame/AppFrame.h"
#include "imaging/codecs/Container.h"
#include "paper/PapersV2.h"
#include "paper/UpdateMessages.h"
#include "platform/DateTime.h"
#include "platform/ShiftJis.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>

namespace {

// Empties the file behind `file` and writes from its start.
void rewind(const platform::TemporaryFile& file) {
    // Truncating alone would leave the file offset where the last write ended, so the next write
    // would leave a gap. Seeking back to 0 makes it start at the beginning. A failure of either
    // call is reported with errno.
    if (::ftruncate(file.fd(), 0) != 0 || ::lseek(file.fd(), 0, SEEK_SET) != 0)
        throw platform::FileError(msg::cannotReadUpdateFile(file.path()), errno);
}

// Without a Qt application object there is no executable path to take a name from, so a fixed name
// is used as the user agent.
QString programName() {
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("corvane");
}

// The file's bytes, refused beyond `cap`.
QByteArray readCapped(const QString& path, std::int64_t cap) {
    // The size is checked before reading, so a file over the cap is refused without being loaded.
    // The error check after readAll catches a read that stopped part way.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > cap)
        throw Exception(msg::cannotReadUpdateFile(path));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Exception(msg::cannotReadUpdateFile(path));
    return bytes;
}

}  // namespace

// --- THTTPDownload ---

THTTPDownload::THTTPDownload() : available_(platform::networkAvailable()) {}

// Rounds to the nearest whole percent via tenths of a percent. For 995 of 1000: 995, plus 5 is
// 1000, divided by 10 is 100. For 1234 of 10000: 123, then 128, then 12.
int THTTPDownload::Percent() const {
    if (total_ <= 0) return 0;
    return int((received_ * 1000 / total_ + 5) / 10);
}

bool THTTPDownload::Get() {
    // The figures, data and error are reset before anything can fail, so after a false result none
    // of them belongs to an earlier transfer. With no network, no event fires at all.
    received_ = total_ = 0;
    data_.clear();
    lastError_.clear();
    if (!available_) return false;
    platform::HttpRequest request;
    request.url = URL;
    request.proxyHost = ProxyHost;
    request.proxyPort = ProxyPort;
    request.proxyUser = ProxyUser;
    request.proxyPassword = ProxyPassword;
    request.userAgent = programName();
    request.maxBytes = MaxBytes;
    request.connectTimeoutSeconds = ConnectTimeout;
    request.stallSeconds = StallTimeout;
    platform::HttpProgress progress;
    // These callbacks capture this, so the object must outlive httpGet. The figures are stored
    // before OnPacket runs, so that handler reads the current Received and Total.
    progress.connected = [this] {
        if (OnConnect) OnConnect();
    };
    progress.packet = [this](std::int64_t received, std::int64_t total) {
        received_ = received;
        total_ = total;
        if (OnPacket) OnPacket();
    };
    progress.pump = Pump;
    // The transfer gets a pointer to the flag, so Abort called from Pump or an event handler
    // reaches it mid-transfer. Get never clears the flag itself, which is why TPPRDownload calls
    // ClearAbort before each Get.
    progress.abort = &abort_;
    try {
        if (DownloadMode == Mode::File) {
            QFile file(FileName);
            // A local file error is raised as an HttpError, so it reaches the same catch and
            // OnFailure as a network error.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw platform::HttpError(platform::HttpError::Kind::Local,
                                          msg::cannotReadUpdateFile(FileName));
            platform::httpGet(request, progress, nullptr, file.handle());
            if (!file.flush())
                throw platform::HttpError(platform::HttpError::Kind::Local,
                                          msg::cannotReadUpdateFile(FileName));
        } else {
            platform::httpGet(request, progress, &data_);
        }
    } catch (const platform::HttpError& e) {
        // Partial data is dropped. Connection errors go to OnConnectionFailed when it is set.
        // Every other kind, and a connection error with no such handler, goes to OnFailure.
        lastError_ = e.message();
        data_.clear();
        if (e.kind() == platform::HttpError::Kind::Connect && OnConnectionFailed)
            OnConnectionFailed(lastError_);
        else if (OnFailure)
            OnFailure(lastError_);
        return false;
    }
    if (OnSuccess) OnSuccess();
    return true;
}

// --- TPPRDownload ---

void TPPRDownload::Discard() {
    // Resetting the handles leaves empty paths. DownloadUpdate tests those paths to tell whether a
    // check succeeded and whether the file is packed.
    work_.remove();
    download_.remove();
    work_ = {};
    download_ = {};
}

bool TPPRDownload::CheckForUpdate() {
    // Everything from an earlier check is cleared first. A failed check therefore leaves number 0,
    // date 0 and no working files.
    Discard();
    number_ = 0;
    date_ = 0;
    fileUrl_.clear();
    http_.URL = URL;
    http_.DownloadMode = THTTPDownload::Mode::Memory;
    http_.MaxBytes = kMaxDescriptionBytes;
    http_.ClearAbort();
    // An abort counts as failure even when Get itself returned true.
    if (!http_.Get() || http_.Aborted()) return false;
    const auto description = ParseUpdateDescription(http_.Data());
    if (!description) return false;
    number_ = description->number;
    date_ = description->date;
    // The update file is taken from the description's folder: its name replaces everything after
    // the last slash of URL. Percent-encoding keeps characters such as spaces or slashes part of
    // the name.
    const qsizetype slash = URL.lastIndexOf(u'/');
    fileUrl_ = (slash < 0 ? URL : URL.left(slash)) + u'/' +
               QString::fromLatin1(QUrl::toPercentEncoding(description->fileName));
    try {
        work_ = platform::TemporaryFile::create(QString(), QStringLiteral("PPR"));
        // A name ending in .ppr, in any case, is fetched straight into the working file. Any other
        // name gets a second, download file, whose non-empty path later marks the download as
        // packed.
        if (QFileInfo(description->fileName).suffix().compare(u"ppr", Qt::CaseInsensitive) != 0)
            download_ = platform::TemporaryFile::create(QString(), QStringLiteral("PPZ"));
    } catch (const std::exception&) {
        Discard();
        return false;
    }
    return true;
}

bool TPPRDownload::DownloadUpdate() {
    if (work_.path().isEmpty()) return false;
    const bool packed = !download_.path().isEmpty();
    http_.URL = fileUrl_;
    http_.DownloadMode = THTTPDownload::Mode::File;
    http_.FileName = packed ? download_.path() : work_.path();
    http_.MaxBytes = kMaxUpdateFileBytes;
    http_.ClearAbort();
    bool ok = http_.Get() && !http_.Aborted();
    // The packed file is read back under the transfer's cap and must carry the container
    // signature. It is unpacked under the catalogue cap before it replaces the working file's
    // contents. Errors here go to OnFailure like a transfer error.
    if (ok && packed) {
        try {
            const QByteArray bytes = readCapped(download_.path(), kMaxUpdateFileBytes);
            if (!codecs::HasContainerSignature(bytes))
                throw Exception(msg::updateFileNotCompressed());
            const QByteArray plain =
                codecs::Decompress(bytes, nullptr, {}, kMaxUnpackedCatalogueBytes);
            rewind(work_);
            work_.write(plain);
        } catch (const std::exception& e) {
            ok = false;
            if (http_.OnFailure) http_.OnFailure(QString::fromUtf8(e.what()));
        }
    }
    // The download file is deleted whatever the outcome. On failure, the working file goes too.
    download_.remove();
    download_ = {};
    if (!ok) Discard();
    return ok;
}

QByteArray UnpackUpdateBytes(const QByteArray& bytes) {
    if (!codecs::HasContainerSignature(bytes)) return bytes;
    return codecs::Decompress(bytes, nullptr, {}, kMaxUnpackedCatalogueBytes);
}

platform::TemporaryFile PrepareUpdateFile(const QString& source) {
    // The same two caps as DownloadUpdate apply. A source without the container signature is
    // copied unchanged.
    const QByteArray plain = UnpackUpdateBytes(readCapped(source, kMaxUpdateFileBytes));
    platform::TemporaryFile file =
        platform::TemporaryFile::create(QString(), QStringLiteral("PPR"));
    file.write(plain);
    return file;
}

QString DefaultUpdaterURL() {
    return QStringLiteral(VELLUMO_UPDATE_URL);
}

QString UpdaterURLSetting() {
    const QString url = ReadStringSetting(QStringLiteral("PPRUpdaterURL"), QString());
    return url.isEmpty() ? DefaultUpdaterURL() : url;
}

int ProxyPortNumber(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Text that is not a number, or a port outside 1 to 65535, gives 80. So " 8080 " yields 8080,
    // while "0" and "abc" yield 80.
    return ok && port > 0 && port < 65536 ? port : 80;
}

void ConfigureFromSettings(TPPRDownload& download) {
    THTTPDownload& http = download.Http();
    // Resetting first keeps a proxy from an earlier configuration from staying when the settings
    // no longer give one.
    http.ProxyHost.clear();
    http.ProxyPort = 80;
    http.ProxyUser.clear();
    http.ProxyPassword.clear();
    // The proxy is read from settings only when ProxyUse reads false. Its default is true, so a
    // missing setting means no proxy.
    if (!ReadBoolSetting(QStringLiteral("ProxyUse"), true)) {
        http.ProxyHost = ReadStringSetting(QStringLiteral("ProxyAddress"), QString()).trimmed();
        http.ProxyPort = ProxyPortNumber(ReadStringSetting(QStringLiteral("ProxyPort"), QString()));
        if (ReadBoolSetting(QStringLiteral("ProxyUseAccount"), false)) {
            http.ProxyUser = ReadStringSetting(QStringLiteral("ProxyAccount"), QString());
            http.ProxyPassword = UnscrambleProxyPassword(
                ReadStringSetting(QStringLiteral("ProxyPassword"), QString()));
        }
    }
    download.URL = UpdaterURLSetting();
}

void ApplyUpdateFile(TPapersV2& catalogue, const QString& updateFile,
                     const std::function<void(int position, int count)>& progress) {
    TPapersV2 source;
    // The update catalogue lives only for this call. ApplyUpdate reports each merged paper through
    // progress.
    source.Open(updateFile, false);
    catalogue.ApplyUpdate(source, progress);
    source.Close();
}
