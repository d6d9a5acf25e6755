#pragma once
// A new file of one's own with a unique name (mkstemp: mode 0600, never an existing
// file), deleted when the object is released unless it was kept.

#include "platform/Exception.h"

#include <QString>

namespace platform {

// A file operation that failed: the Japanese message, and the system's errno.
class FileError : public Exception {
public:
    FileError(QString message, int error) : Exception(std::move(message)), error_(error) {}
    int error() const noexcept { return error_; }
    const char* className() const noexcept override { return "FileError"; }

private:
    int error_;
};

// The system's text for an errno, as the messages show it.
QString systemErrorText(int error);

class TemporaryFile {
public:
    // Creates `folder/<prefix>XXXXXX<suffix>`, the X replaced by letters and digits; an
    // empty folder means the user's temporary folder ($TMPDIR). Raises FileError.
    static TemporaryFile create(const QString& folder, const QString& prefix,
                                const QString& suffix = QString());

    TemporaryFile() = default;  // holds nothing
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return path_; }
    // The open descriptor (read and write), -1 once closed.
    int fd() const { return fd_; }
    // Closes the descriptor, for writers that open the file by its name; the file stays
    // until released.
    void closeDescriptor();
    // Writes all of `bytes` at the current position; raises FileError.
    void write(const QByteArray& bytes);
    // Keeps the file: it is no longer deleted. Returns its path.
    QString keep();
    // Deletes the file now.
    void remove();

private:
    TemporaryFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    QString path_;
    int fd_ = -1;
};

}  // namespace platform
