#pragma once
// The catalogue update over HTTP: THTTPDownload (one GET with its events and figures),
// TPPRDownload (check for an update, download it, abort), the update description and its
// date text, and the scrambled form of the proxy password.
//
// The description is three lines: the signature, "number,date", and the update file's
// name, which must be a bare file name in the folder of the description's address. The
// working file ("PPR…") and the download file ("PPZ…") are temporary files of our own in
// the user's temporary folder; they are deleted when the update is over or failed.

#include "paper/UpdateDescription.h"
#include "platform/HttpGet.h"
#include "platform/TemporaryFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class THTTPDownload {
public:
    enum class Mode { Memory, File };

    THTTPDownload();  // looks once whether the network can be used

    bool NetworkAvailable() const { return available_; }

    QString URL;
    QString ProxyHost;  // empty: no proxy
    int ProxyPort = 80;
    QString ProxyUser;
    QString ProxyPassword;
    Mode DownloadMode = Mode::Memory;
    QString FileName;  // the file of Mode::File
    std::int64_t MaxBytes = kMaxUpdateFileBytes;
    long ConnectTimeout = 30;
    long StallTimeout = 30;

    std::function<void()> OnConnect;
    std::function<void()> OnPacket;
    std::function<void(const QString& message)> OnFailure;
    std::function<void(const QString& message)> OnConnectionFailed;
    std::function<void()> OnSuccess;
    std::function<void()> Pump;  // runs between the steps of a transfer

    // Fetches URL; errors are reported through the events, never raised. True on success.
    bool Get();
    void Abort() { abort_ = true; }
    bool Aborted() const { return abort_; }
    void ClearAbort() { abort_ = false; }

    const QByteArray& Data() const { return data_; }
    std::int64_t Received() const { return received_; }
    std::int64_t Total() const { return total_; }
    // received × 1000 / total, plus 5, divided by 10; 0 while the total is unknown.
    int Percent() const;
    QString LastError() const { return lastError_; }

private:
    bool available_;
    bool abort_ = false;
    QByteArray data_;
    std::int64_t received_ = 0, total_ = 0;
    QString lastError_;
};

class TPPRDownload {
public:
    THTTPDownload& Http() { return http_; }

    QString URL;  // the description's address
    int UpdateNumber() const { return number_; }
    double FileDate() const { return date_; }
    QString UpdateFileURL() const { return fileUrl_; }
    QString WorkFileName() const { return work_.path(); }
    QString DownloadFileName() const { return download_.path(); }

    // Fetches the description; true when it was read, with the number, date and the
    // working files made. Any failure answers false.
    bool CheckForUpdate();
    // Fetches the update file and leaves the catalogue in the working file; false (with
    // the working file gone) when it failed or was aborted.
    bool DownloadUpdate();
    void Abort() { http_.Abort(); }
    // Deletes the working files.
    void Discard();

private:
    THTTPDownload http_;
    int number_ = 0;
    double date_ = 0;
    QString fileUrl_;
    platform::TemporaryFile work_, download_;
};

// The catalogue in `source` (an update file, compressed or plain) copied into a new
// temporary file with the prefix "PPR"; raises when it cannot be unpacked or written.
platform::TemporaryFile PrepareUpdateFile(const QString& source);
// Unpacks a compressed update file's bytes, or returns plain ones unchanged.
QByteArray UnpackUpdateBytes(const QByteArray& bytes);

class TPapersV2;

// The description address the build was configured with (VELLUMO_UPDATE_URL); its default
// lies under the reserved ".invalid" domain, so an unconfigured program names no server.
QString DefaultUpdaterURL();
// The setting "PPRUpdaterURL", else the default.
QString UpdaterURLSetting();
// The port of the setting "ProxyPort": 80 when empty or not a number.
int ProxyPortNumber(const QString& text);
// The address and proxy of the settings ("PPRUpdaterURL", "ProxyUse", "ProxyAddress",
// "ProxyPort", "ProxyUseAccount", "ProxyAccount", "ProxyPassword") given to `download`.
void ConfigureFromSettings(TPPRDownload& download);
// Applies the catalogue in `updateFile` (opened with its extras) to `catalogue`; the
// progress is called after each paper. Raises what opening or merging raises.
void ApplyUpdateFile(TPapersV2& catalogue, const QString& updateFile,
                     const std::function<void(int position, int count)>& progress);
