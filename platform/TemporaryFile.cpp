/*
 * Creates a uniquely named file with mkostemps and owns it. The destructor, move assignment and
 * remove() close the descriptor and unlink the file unless keep() has taken the path. write()
 * loops over short writes. Moving hands over the path and descriptor and leaves the source empty.
 */
#include "platform/TemporaryFile.h"

#include "platform/Messages.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

QString systemErrorText(int error) {
    // strerror's text is decoded with the locale's encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

TemporaryFile TemporaryFile::create(const QString& folder, const QString& prefix,
                                    const QString& suffix) {
    const QString base = folder.isEmpty() ? tempFolder() : folder;
    QByteArray name = QFile::encodeName(base + u'/' + prefix + QStringLiteral("XXXXXX")) +
                      QFile::encodeName(suffix);
    // The suffix length is counted in encoded bytes, which can differ from its QString length;
    // mkostemps leaves that many trailing bytes and replaces the six X's before them. O_CLOEXEC
    // keeps child processes from inheriting the descriptor.
    const int fd = ::mkostemps(name.data(), int(QFile::encodeName(suffix).size()), O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before building the message, which may call functions that change it.
        const int err = errno;
        throw FileError(msg::cannotCreateTemporaryFile(base, systemErrorText(err)), err);
    }
    return TemporaryFile(QFile::decodeName(name), fd);
}

TemporaryFile::~TemporaryFile() {
    remove();
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, QString())), fd_(std::exchange(other.fd_, -1)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        // The file this object already owns is deleted before it takes over the other's.
        remove();
        path_ = std::exchange(other.path_, QString());
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void TemporaryFile::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TemporaryFile::write(const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        // After keep() or a move the descriptor is -1, and any write then fails with EBADF. An
        // interrupted write is retried, and a short write advances past the bytes written.
        const ssize_t n = fd_ < 0 ? -1 : ::write(fd_, p, left);
        if (n < 0) {
            if (fd_ >= 0 && errno == EINTR) continue;
            const int err = fd_ < 0 ? EBADF : errno;
            throw FileError(msg::cannotWriteTemporaryFile(path_, systemErrorText(err)), err);
        }
        p += n;
        left -= size_t(n);
    }
}

QString TemporaryFile::keep() {
    closeDescriptor();
    // The caller now owns the file; with the path cleared, the destructor will not unlink it.
    return std::exchange(path_, QString());
}

void TemporaryFile::remove() {
    closeDescriptor();
    // Both steps are harmless when repeated, so remove() may run again from the destructor.
    if (!path_.isEmpty()) ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

}  // namespace platform
